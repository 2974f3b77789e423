#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Application;
class Node;
class Scene;

// One line of a script: at a time since the run began, do one thing as the player would.
//   at 1.5s tap Main/Canvas/MainMenu/StartButton
//   at 3s drag Segment0/CableA/TipEnd Segment0/PowerBoxRed/Socket [over 0.8s]
//   at 10s key 27
//   at 12s screenshot out.png
//   at 14s quit
// Blank lines and lines starting with "#" are skipped.
struct ScriptCommand {
    enum class Kind { Tap, Drag, Key, Screenshot, Quit };

    int line = 0;
    float time = 0.0f;
    Kind kind = Kind::Quit;
    std::string target;       // tap and drag: the node touched first
    std::string destination;  // drag: the node the finger ends on
    float duration = 0.5f;    // drag: seconds from press to release
    int key = 0;
    std::filesystem::path file;  // screenshot
};

// Parses a script's text, commands ordered by time (file order among equal times). Throws
// LoadError naming the file and the line.
std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& fileName);

// Where a node is on the window, in pixels from the bottom left: the centre of an interface
// widget's rectangle, or a 3D node's position seen by the main camera. False when it is on
// neither (no rectangle under a canvas, no camera, or behind the camera).
bool ScreenPositionOf(const Node& node, Vec2& pixels);

// Finds a node by its path from the scene's top ("Main/Canvas/MainMenu/StartButton"), or else
// the first node, depth first, whose path ends with the given one ("Segment0/CableA/TipEnd").
Node* FindNodeByPath(Scene& scene, std::string_view path);

// Plays a script through the real input queue: taps and drags as pointer changes, keys as key
// changes, screenshots through the application's window.
class ScriptRunner {
public:
    ScriptRunner(Application& app, std::vector<ScriptCommand> commands, std::string fileName);

    // Runs at the start of every frame with that frame's time, before input is read.
    void Tick(float seconds);
    bool finished() const { return _next >= _commands.size() && !_drag.active; }

private:
    struct Drag {
        bool active = false;
        const ScriptCommand* command = nullptr;
        Vec2 from{0.0f};
        float elapsed = 0.0f;
    };
    void Run(const ScriptCommand& command);
    void StepDrag(float seconds);
    Vec2 PositionOf(const ScriptCommand& command, const std::string& path) const;
    [[noreturn]] void Fail(const ScriptCommand& command, const std::string& expected) const;

    Application& _app;
    std::vector<ScriptCommand> _commands;
    std::string _fileName;
    size_t _next = 0;
    float _time = 0.0f;
    Drag _drag;
};

}  // namespace engine
