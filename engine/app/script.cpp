/*
 * Plays timed commands from a text as pointer and key input. ParseScript turns the lines into
 * commands sorted by time, and ScriptRunner::Tick walks them with one index, so it depends on that
 * order. Nodes are looked up when a command runs, not when it is parsed, because the scene may
 * have changed by then. A bad line and a command that cannot be carried out both end in a
 * LoadError that names the script's line.
 */
#include "engine/app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/app/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

std::string LineName(int line) { return std::string("line ").append(std::to_string(line)); }

// "1.5s" or "1.5": seconds, finite and not negative.
bool ParseSeconds(std::string text, float& seconds) {
    // Drops one trailing "s". The test for empty text after it is needed for "s" alone: strtof
    // would read nothing, stop at the end of the text and pass as 0.
    if (!text.empty() && text.back() == 's') text.pop_back();
    if (text.empty()) return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0f) return false;
    seconds = value;
    return true;
}

bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Searches depth first below node, not node itself, and returns the first match in child order.
// The suffix must begin at a path boundary: "Menu/Start" finds "Main/Menu/Start" but not
// "Main/SubMenu/Start", where a "b" stands before it.
Node* FindBySuffix(Node& node, std::string_view suffix) {
    for (const auto& child : node.children()) {
        const std::string path = child->Path();
        if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/')) {
            return child.get();
        }
        if (Node* found = FindBySuffix(*child, suffix)) return found;
    }
    return nullptr;
}

}  // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& fileName) {
    std::vector<ScriptCommand> commands;
    const std::vector<std::string> lines = Split(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        // Counted from 1 with blank and comment lines included, so errors match what an editor
        // shows.
        const int lineNumber = static_cast<int>(i) + 1;
        const std::string line = Trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        // Throws on each call, so the code after a failed check can rely on that check, as with
        // words[2] below.
        auto fail = [&](const std::string& expected) { throw LoadError(fileName, LineName(lineNumber), expected); };

        std::istringstream in(line);
        // Words are split at white space, so a node path or file name cannot contain a space.
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        ScriptCommand c;
        c.line = lineNumber;
        if (words.size() < 3 || words[0] != "at") fail("a command \"at TIME COMMAND ...\", not \"" + line + "\"");
        if (!ParseSeconds(words[1], c.time)) fail("a time in seconds such as 1.5s, not \"" + words[1] + "\"");
        const std::string& verb = words[2];
        const size_t args = words.size() - 3;
        if (verb == "tap") {
            if (args != 1) fail("tap NODE: one node path");
            c.kind = ScriptCommand::Kind::Tap;
            c.target = words[3];
        } else if (verb == "drag") {
            // "at 3s drag A B over 2s" has seven words, hence four arguments, with "over" at index
            // 5 and the time at index 6.
            if (args != 2 && !(args == 4 && words[5] == "over")) fail("drag NODE NODE [over SECONDS]");
            c.kind = ScriptCommand::Kind::Drag;
            c.target = words[3];
            c.destination = words[4];
            // Zero is refused because StepDrag divides by the duration.
            if (args == 4 && (!ParseSeconds(words[6], c.duration) || c.duration <= 0.0f)) {
                fail("a drag time above 0 seconds, not \"" + words[6] + "\"");
            }
        } else if (verb == "key") {
            if (args != 1 || !ParseInt(words[3], c.key) || c.key < 0) fail("key CODE: a key code such as 27");
            c.kind = ScriptCommand::Kind::Key;
        } else if (verb == "screenshot") {
            if (args != 1) fail("screenshot FILE: one file name");
            c.kind = ScriptCommand::Kind::Screenshot;
            c.file = words[3];
        } else if (verb == "quit") {
            if (args != 0) fail("quit without arguments");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            fail("a command: tap, drag, key, screenshot or quit, not \"" + verb + "\"");
        }
        commands.push_back(std::move(c));
    }
    // Lines may stand in any order of time; the stable sort keeps commands of the same time in
    // file order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return commands;
}

// A node with a RectTransform gives the centre of its rectangle through its canvas, another node
// its position through the main camera. pixels is written just on success. A point beyond the
// edges of the screen is not refused.
bool ScreenPositionOf(const Node& node, Vec2& pixels) {
    if (const auto* rect = node.GetComponent<RectTransform>()) {
        const Canvas* canvas = rect->canvas();
        if (!canvas) return false;
        pixels = canvas->CanvasToScreen(rect->WorldRect().center());
        return true;
    }
    const Camera* camera = Camera::Main(node.scene());
    if (!camera) return false;
    const Vec3 screen = camera->WorldToScreenPoint(node.position());
    if (screen.z <= 0.0f) return false;
    pixels = Vec2(screen);
    return true;
}

// An exact path wins over a suffix match elsewhere in the scene.
Node* FindNodeByPath(Scene& scene, std::string_view path) {
    if (Node* exact = scene.Find(path)) return exact;
    return FindBySuffix(scene.root(), path);
}

ScriptRunner::ScriptRunner(Application& app, std::vector<ScriptCommand> commands, std::string fileName)
    : _app(app), _commands(std::move(commands)), _fileName(std::move(fileName)) {}

void ScriptRunner::Fail(const ScriptCommand& command, const std::string& expected) const {
    throw LoadError(_fileName, LineName(command.line), expected);
}

Vec2 ScriptRunner::PositionOf(const ScriptCommand& command, const std::string& path) const {
    Scene* scene = _app.scenes().current();
    Node* node = scene ? FindNodeByPath(*scene, path) : nullptr;
    // Fail throws, so node is not null below.
    if (!node) Fail(command, "a node at \"" + path + "\" in the scene " + (scene ? scene->name() : std::string("(none)")));
    Vec2 pixels{0.0f};
    if (!ScreenPositionOf(*node, pixels)) Fail(command, "\"" + path + "\" on the screen: a widget or a node before the camera");
    return pixels;
}

// A running drag moves before new commands start, so a drag ending in this tick makes room for one
// due now, and a new drag makes its first move in the next tick. Commands are compared with the
// time before this frame is added; several may run in one tick. The small tolerance absorbs
// rounding in the summed frame times.
void ScriptRunner::Tick(float seconds) {
    if (_drag.active) StepDrag(seconds);
    while (_next < _commands.size() && _commands[_next].time <= _time + 1e-4f) Run(_commands[_next++]);
    _time += seconds;
}

void ScriptRunner::Run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Tap: {
            const Vec2 at = PositionOf(c, c.target);
            Input::InjectPointer(PointerPhase::Began, at);
            Input::InjectPointer(PointerPhase::Ended, at);
            break;
        }
        case Kind::Drag:
            if (_drag.active) Fail(c, "a drag that starts after the one before it has ended");
            // Keeps a pointer into _commands, which must not change while the drag runs. The start
            // is fixed here, whereas StepDrag looks the destination up again in each step.
            _drag = {true, &c, PositionOf(c, c.target), 0.0f};
            Input::InjectPointer(PointerPhase::Began, _drag.from);
            break;
        case Kind::Key:
            Input::InjectKey(c.key, true);
            Input::InjectKey(c.key, false);
            break;
        case Kind::Screenshot:
            if (!_app.RequestScreenshot(c.file)) Fail(c, "a window to take a screenshot of; drop --headless");
            break;
        case Kind::Quit:
            Log::Info("Script: quit at " + FormatNumber(c.time) + " s");
            // The loop in Tick does not stop here: other commands already due still run in this
            // frame.
            _app.Quit();
            break;
    }
}

// Moves the pointer along a straight line: 0.5 s into a drag of 2 s, t is 0.25, a quarter of the
// way. A destination that moves is followed; one that vanishes fails the script.
void ScriptRunner::StepDrag(float seconds) {
    _drag.elapsed += seconds;
    const ScriptCommand& c = *_drag.command;
    const Vec2 to = PositionOf(c, c.destination);
    // Capped at 1, so a long last frame does not carry the pointer past the destination.
    const float t = std::min(_drag.elapsed / c.duration, 1.0f);
    Input::InjectPointer(PointerPhase::Held, _drag.from + (to - _drag.from) * t);
    if (t >= 1.0f) {
        // The release follows a Held at the same point, so the pointer has arrived before it is
        // let go.
        Input::InjectPointer(PointerPhase::Ended, to);
        _drag.active = false;
    }
}

}  // namespace engine
