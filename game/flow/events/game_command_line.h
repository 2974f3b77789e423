#pragma once
#include <optional>
#include <span>

#include "engine/app/command_line.h"

namespace wirecity {

// The game's own command-line options, read besides the engine's.
struct GameOptions {
    bool autoplay = false;      // --autoplay: the game plays its recorded solutions
    std::optional<int> stages;  // --stages N: end after N stages won

    static std::span<const engine::CommandLineOption> Declared();
    // The game's options from a parsed command line, whose values Declared() has checked.
    static GameOptions From(const engine::Options& options);
};

}  // namespace wirecity
