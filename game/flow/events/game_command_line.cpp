/*
 * Declares the game's own command-line options and reads their parsed values into GameOptions. The
 * option table's check and From share one parser, so a value that passed the check also yields a
 * number.
 */
#include "game/flow/events/game_command_line.h"

#include <charconv>
#include <string>

namespace wirecity {
namespace {

std::optional<int> StageCount(const std::string& text) {
    int n = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, n);
    // The whole text must be one number: "3x" stops before the end, "" and a number too big for
    // int give an error, and "0" is too small.
    if (result.ec != std::errc() || result.ptr != end || n < 1) return std::nullopt;
    return n;
}

const engine::CommandLineOption kOptions[] = {
    {"--autoplay", "", "", "play every board by its recorded solution, through the pointer", nullptr},
    {"--stages", "N", "a number of stages", "end the run after N stages won",
     [](const std::string& value) {
         return StageCount(value) ? std::string()
                                  : "option --stages needs a whole number of 1 or more, not \"" + value + "\"";
     }},
};

}  // namespace

std::span<const engine::CommandLineOption> GameOptions::Declared() { return kOptions; }

GameOptions GameOptions::From(const engine::Options& options) {
    GameOptions game;
    game.autoplay = options.Has("--autoplay");
    // Without --stages the count stays empty.
    if (auto it = options.extra.find("--stages"); it != options.extra.end()) game.stages = StageCount(it->second);
    return game;
}

}  // namespace wirecity
