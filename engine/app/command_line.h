#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// An option a program adds to the engine's own. The parser checks its value and keeps it as
// text in Options::extra for the program to read.
struct CommandLineOption {
    std::string name;       // "--stages"
    std::string valueName;  // "N" in the help; empty for a flag
    std::string needs;      // what a missing value is, as in "option --stages needs a number of stages"
    std::string help;       // the rest of its line in --help
    // The error for a value that does not read, or empty when it reads. Flags take no value.
    std::function<std::string(const std::string& value)> check;
};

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
    bool version = false;                // --version
    bool help = false;                   // --help
    // The program's own options given, by name: the value, or "" for a flag.
    std::map<std::string, std::string, std::less<>> extra;

    bool Has(std::string_view name) const { return extra.find(name) != extra.end(); }
};

struct CommandLineError {
    std::string message;
};

// Parses argv; an error names the option and why it is wrong.
std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args,
                                                         std::span<const CommandLineOption> extra = {});
std::string CommandLineHelp(std::span<const CommandLineOption> extra = {});

// The profile folder by default: $XDG_DATA_HOME/wirecity, or ~/.local/share/wirecity.
std::filesystem::path DefaultProfileFolder();

}  // namespace engine
