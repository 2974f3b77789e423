#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wirecity::testing {

// What the game printed and how it ended, when run as a process of its own.
struct GameRun {
    int status = -1;  // the exit status; -1 when it did not start or did not exit normally
    std::string output;  // standard output and error together
};

// Runs build/<preset>/wirecity with these arguments, each passed as it stands (no shell reads
// them), in this process's environment with the "NAME=value" entries of environment added.
GameRun RunGame(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// Who runs the game and where, beyond RunGame's defaults.
struct GameRunOptions {
    std::vector<std::string> environment;
    std::filesystem::path workingFolder;  // empty: this process's
    std::optional<uid_t> user;            // run as this user and group, with no others; needs root
    gid_t group = 0;
};

GameRun RunGame(const std::vector<std::string>& arguments, const GameRunOptions& options);

}  // namespace wirecity::testing
