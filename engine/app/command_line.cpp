/*
 * Turns the argument list into Options, or into the first error met, and writes the help text.
 * ParseCommandLine walks the arguments once from left to right; an option that takes a value pulls
 * the next argument and moves the shared index past it. The engine's own names are tested before
 * the program's extra ones, so an extra option named like an engine option is not reached. Rules
 * that join two options wait until the walk is over, which makes the order of the arguments
 * irrelevant to them.
 */
#include "engine/app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Succeeds just when the whole text is one number that fits T: "12" reads, while "", "12px" and "
// 12" fail. For "12px" out already holds 12 when false comes back, so callers must look at the
// result before using it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// The lines of the extra options go between --scene and --version, in the order of the span.
std::string CommandLineHelp(std::span<const CommandLineOption> extra) {
    std::string own;
    for (const CommandLineOption& option : extra) {
        std::string head = "  " + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
        // Help texts start at column 23, as in the fixed lines below. "  --stages N" has 12
        // characters and gets 11 spaces; a head of 23 characters or more still gets one, so that
        // it does not run into its help.
        head.resize(std::max<size_t>(head.size() + 1, 23), ' ');
        own += head + option.help + "\n";
    }
    return
        "usage: wirecity [options]\n"
        "\n"
        "  --profile DIR        the player's profile folder (saved progress, log.txt, analytics.jsonl);\n"
        "                       default $XDG_DATA_HOME/wirecity or ~/.local/share/wirecity\n"
        "  --content DIR        the content folder (default: the game's own)\n"
        "  --settings FILE      settings of the local publisher services (JSON)\n"
        "  --windowed WxH       play in a resizable window of W by H pixels (F11: full screen)\n"
        "  --headless           run without a window, graphics or sound\n"
        "  --frames N           end after N frames\n"
        "  --dt S               frame time of a headless or screenshot run in seconds (default 0.016667)\n"
        "  --seed N             seed the random numbers, to repeat a run\n"
        "  --trace-events FILE  write every game event raised, one JSON line each\n"
        "  --screenshot FILE    write a PNG of the frame after --frames N, stepping by --dt\n"
        "  --render-stats       at the end, print the draws, binds, uniform calls and uploads per frame\n"
        "  --script FILE        play a script: one command a line, such as\n"
        "                       \"at 1.5s tap Main/Canvas/MainMenu/StartButton\", \"at 3s drag A B\",\n"
        "                       \"at 10s key 27\", \"at 12s screenshot out.png\", \"at 14s quit\"\n"
        "  --scene NAME         start in another scene, such as demo/showcase\n" +
        own +
        "  --version            print the version and end\n"
        "  --help               print this help and end\n";
}

// args must not hold the program's name, since the first element is read as an option too. A
// repeated option keeps its last value. --help and --version merely set a flag: parsing goes on,
// and a bad argument after them still gives an error.
std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args,
                                                         std::span<const CommandLineOption> extra) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and leaves i on it, so the loop's own ++i steps to the next
        // option. a is bound to the element, not to i, and still names the option afterwards. The
        // argument is taken whatever it looks like: "--scene --headless" asks for a scene called
        // "--headless".
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)what;
            return args[++i];
        };
        auto missing = [&](const char* what) {
            return CommandLineError{"option " + a + " needs " + what};
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--render-stats") {
            o.renderStats = true;
        } else if (a == "--profile" || a == "--content" || a == "--settings" || a == "--trace-events" ||
                   a == "--screenshot" || a == "--scene" || a == "--script") {
            auto v = value("a value");
            // An empty value counts as missing, because an empty field in Options means that the
            // option was not given.
            if (!v || v->empty()) return missing(a == "--scene" ? "a scene name" : "a path");
            if (a == "--profile") o.profile = *v;
            else if (a == "--content") o.content = *v;
            else if (a == "--settings") o.settings = *v;
            else if (a == "--trace-events") o.traceEvents = *v;
            else if (a == "--screenshot") o.screenshot = *v;
            else if (a == "--script") o.script = *v;
            else o.scene = *v;
        } else if (a == "--windowed") {
            auto v = value("WxH");
            if (!v) return missing("a size such as 540x960");
            // "540x960" splits at index 3 into 540 and 960. With "540x960x2" the second half is
            // "960x2", which ParseNumber refuses. Each side must lie between 64 and 16384.
            const size_t x = v->find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                return CommandLineError{"option --windowed needs a size such as 540x960, not \"" + *v + "\""};
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--frames") {
            auto v = value("N");
            int n = 0;
            if (!v) return missing("a number of frames");
            // 0 passes here, but not together with --screenshot, which is checked after the loop.
            if (!ParseNumber(*v, n) || n < 0) return CommandLineError{"option --frames needs a whole number of 0 or more, not \"" + *v + "\""};
            o.frames = n;
        } else if (a == "--dt") {
            auto v = value("S");
            if (!v) return missing("a frame time in seconds");
            char* end = nullptr;
            const float dt = std::strtof(v->c_str(), &end);
            // The end pointer catches trailing text such as "0.02s". An empty value gets past that
            // test and reads as 0, which the lower bound refuses. NaN needs isfinite, as it
            // compares false with both bounds.
            if (end != v->c_str() + v->size() || !std::isfinite(dt) || dt <= 0.0f || dt > 1.0f) {
                return CommandLineError{"option --dt needs a frame time above 0 and at most 1 second, not \"" + *v + "\""};
            }
            o.dt = dt;
        } else if (a == "--seed") {
            auto v = value("N");
            uint64_t seed = 0;
            if (!v) return missing("a number");
            // The seed is unsigned, so "-1" is refused rather than wrapped to a large number.
            if (!ParseNumber(*v, seed)) return CommandLineError{"option --seed needs a whole number, not \"" + *v + "\""};
            o.seed = seed;
        } else if (auto own = std::find_if(extra.begin(), extra.end(), [&](const CommandLineOption& option) { return option.name == a; });
                   own != extra.end()) {
            // Stays empty for a flag. The entry in o.extra is what Options::Has looks for, so a
            // flag counts as given although its text is "".
            std::string text;
            if (!own->valueName.empty()) {
                auto v = value("a value");
                if (!v) return missing(own->needs.c_str());
                text = *v;
            }
            // Runs for flags as well, with "" as the value. Its message is returned as it is,
            // without the option's name put before it.
            if (own->check) {
                if (std::string error = own->check(text); !error.empty()) return CommandLineError{error};
            }
            o.extra[a] = text;
        } else {
            return CommandLineError{"unknown option \"" + a + "\" (see --help)"};
        }
    }
    if (o.renderStats && o.headless) return CommandLineError{"option --render-stats needs graphics; drop --headless"};
    if (!o.screenshot.empty() && o.headless) {
        return CommandLineError{"option --screenshot needs graphics; drop --headless (SDL_VIDEODRIVER=offscreen renders without a display)"};
    }
    // value_or(0) treats a missing --frames like --frames 0: both leave no frame to take the
    // picture after.
    if (!o.screenshot.empty() && o.frames.value_or(0) <= 0) {
        return CommandLineError{"option --screenshot needs --frames N, the frame after which the picture is taken"};
    }
    return o;
}

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/data gives /data/wirecity; with
// neither variable the profile lies in the working directory at the time of the call.
std::filesystem::path DefaultProfileFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "wirecity";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/wirecity";
    return std::filesystem::current_path() / "profile";
}

}  // namespace engine
