#pragma once
#include <string>

namespace wirecity::testing {

// What the game printed and how it ended, when run as a process of its own.
struct GameRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string output;  // standard output and error together
};

// Runs build/<preset>/wirecity with arguments, after the environment assignments in environment.
GameRun RunGame(const std::string& arguments, const std::string& environment = "");

}  // namespace wirecity::testing
