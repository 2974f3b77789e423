#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// What the command line asks of a run of the game.
struct Options {
    std::filesystem::path profile;       // --profile DIR; empty: the XDG data folder
    std::filesystem::path content;       // --content DIR; empty: the installed content
    std::filesystem::path settings;      // --settings FILE; empty: none
    int windowWidth = 0, windowHeight = 0;  // --windowed WxH; 0: full screen default
    bool headless = false;               // --headless
    std::optional<int> frames;           // --frames N
    float dt = 1.0f / 60.0f;             // --dt S, the frame time of headless and screenshot runs
    std::optional<uint64_t> seed;        // --seed N
    std::filesystem::path traceEvents;   // --trace-events FILE
    std::filesystem::path screenshot;    // --screenshot FILE
    bool renderStats = false;            // --render-stats: print what the frames asked of the GPU driver
    std::filesystem::path script;        // --script FILE, a scripted run (engine/app/script.h)
    std::string scene;                   // --scene NAME, the first scene; empty: the loader
    bool autoplay = false;               // --autoplay: the game plays its recorded solutions
    std::optional<int> stages;           // --stages N: end after N stages won
    bool version = false;                // --version
    bool help = false;                   // --help
};

struct CommandLineError {
    std::string message;
};

// Parses argv; an error names the option and why it is wrong.
std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp();

// The profile folder by default: $XDG_DATA_HOME/wirecity, or ~/.local/share/wirecity.
std::filesystem::path DefaultProfileFolder();

}  // namespace engine
