/*
 * Checks that a program can hand its own options to the engine's command line parser and help
 * text. A small table with a plain switch and an option with a checked value is passed to
 * ParseCommandLine and CommandLineHelp, and the same calls without it must know nothing of those
 * options.
 */
#include <gtest/gtest.h>

#include "engine/app/command_line.h"

namespace engine {
namespace {

// The check function returns an empty string to accept a value and the full error message to
// refuse it. An option without a value has an empty value name and no check.
const CommandLineOption kProgramOptions[] = {
    {"--fast", "", "", "go fast", nullptr},
    {"--laps", "N", "a number of laps", "run N laps",
     [](const std::string& v) { return v == "3" ? std::string() : "option --laps needs 3, not \"" + v + "\""; }},
};

TEST(CommandLine, ProgramOptionsAreCheckedKeptAsTextAndListedInTheHelp) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr: parses
        bool fast;
        const char* laps;  // nullptr: not given
    };
    const Case cases[] = {
        {{"--headless"}, nullptr, false, nullptr},
        {{"--fast", "--headless"}, nullptr, true, nullptr},
        {{"--laps", "3", "--fast"}, nullptr, true, "3"},
        {{"--laps", "4"}, "option --laps needs 3, not \"4\"", false, nullptr},
        {{"--laps"}, "option --laps needs a number of laps", false, nullptr},
        {{"--slow"}, "unknown option \"--slow\"", false, nullptr},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.args, kProgramOptions);
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << c.args[0];
            // The expected text need only occur somewhere in the message, so the parser may add
            // words around it.
            EXPECT_NE(std::get<CommandLineError>(parsed).message.find(c.error), std::string::npos)
                << std::get<CommandLineError>(parsed).message;
            continue;
        }
        // The streamed std::get is evaluated only when the assertion fails, which is when the
        // variant holds the error.
        ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<CommandLineError>(parsed).message;
        const Options& o = std::get<Options>(parsed);
        EXPECT_EQ(o.Has("--fast"), c.fast);
        EXPECT_EQ(o.Has("--laps"), c.laps != nullptr);
        if (c.laps) {
            // The value stays the text "3"; turning it into a number is left to the program.
            EXPECT_EQ(o.extra.at("--laps"), c.laps);
        }
    }
    // Without the program's options the engine knows none of them.
    EXPECT_TRUE(std::holds_alternative<CommandLineError>(ParseCommandLine({"--fast"})));
    const std::string help = CommandLineHelp(kProgramOptions);
    // Both descriptions must start in the same column, so the spaces in these two strings count.
    EXPECT_NE(help.find("  --fast               go fast\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  --laps N             run N laps\n"), std::string::npos) << help;
    EXPECT_EQ(CommandLineHelp().find("--laps"), std::string::npos);
}

}  // namespace
}  // namespace engine
