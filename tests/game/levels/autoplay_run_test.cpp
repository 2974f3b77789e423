// Runs the built game with a fresh profile, playing by itself, and reads what it leaves behind.
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/sqlite_store.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using testing::GameRun;
using testing::ReadBytes;
using testing::RunGame;
using testing::TempFolder;

// Every stage of the set a fresh player gets.
int AuthoredStages() {
    // The count comes from the content in the source tree at run time, so the expectations below
    // follow when a stage is added. A missing or malformed file makes the parse throw, which fails
    // the test.
    std::ifstream in(std::string(WIRECITY_SOURCE_DIR) + "/content/stages/sets/control.json");
    return int(nlohmann::json::parse(in).at("stages").size());
}

TEST(AutoplayRun, AFreshProfileWinsEveryAuthoredStageAlsoAtTenFramesASecond) {
    const int authoredStages = AuthoredStages();
    // A floor under the count, so a set cut down by mistake cannot pass with only a few stages
    // won.
    ASSERT_GE(authoredStages, 12);
    for (const char* dt : {"", "0.1"}) {
        SCOPED_TRACE(dt);
        // Each round gets its own folder, so the second one starts from a fresh profile instead of
        // the progress the first one saved.
        const TempFolder temp;
        const std::filesystem::path& folder = temp.path;
        std::vector<std::string> args = {"--headless", "--profile", (folder / "profile").string(), "--autoplay",
                                         "--stages", std::to_string(authoredStages), "--frames", "100000",
                                         "--trace-events", (folder / "t.jsonl").string()};
        if (*dt) args.insert(args.end(), {"--dt", dt});
        const GameRun run = RunGame(args);
        // Stops here on failure, since the trace and the profile read below are only worth
        // checking after a finished run.
        ASSERT_EQ(run.status, 0) << run.output;

        std::set<std::string> won;
        int lost = 0;
        std::ifstream in(folder / "t.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            // Each line of the trace is a JSON document of its own, and the event's arguments are
            // strings in it: the stage index first, then whether it was won.
            const auto doc = nlohmann::json::parse(line);
            if (doc.at("event") != "StagesController.StageFinished") continue;
            if (doc.at("args").at(1) == "true") won.insert(doc.at("args").at(0).get<std::string>());
            else ++lost;
        }
        // Indices count from zero: 12 stages expect "0" to "11". Being a set, it ignores the order
        // of the wins and a stage won twice.
        std::set<std::string> expected;
        for (int i = 0; i < authoredStages; ++i) expected.insert(std::to_string(i));
        EXPECT_EQ(won, expected);
        EXPECT_EQ(lost, 0);

        std::string error;
        auto store = engine::SqliteStore::Open(folder / "profile", error);
        ASSERT_TRUE(store) << error;
        // The saved value is one past the last index won, so wins on 0 to 11 leave 12.
        EXPECT_EQ(store->FindInt("Stage"), authoredStages);
        const std::string log = ReadBytes(folder / "profile/log.txt");
        EXPECT_EQ(log.find("Autoplay: gave up"), std::string::npos) << log;
    }
}

TEST(AutoplayRun, ABoardItCannotWinEndsTheRunWithStatusOneNamingTheStage) {
    // The second board of the fixture's first stage has no winning plugging.
    const TempFolder temp;
    const GameRun run = RunGame({"--headless", "--profile", (temp.path / "profile").string(), "--autoplay", "--content",
                                 std::string(WIRECITY_SOURCE_DIR) + "/tests/fixtures/levels/solve", "--frames", "20000"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Autoplay: gave up on stage 1 (stages/first)"), std::string::npos) << run.output;
}

TEST(AutoplayRun, TheStageLimitIsCheckedOnTheCommandLine) {
    // A number out of range, a word that is no number, and the option with its value left out.
    const std::vector<std::string> bads[] = {{"--stages", "0"}, {"--stages", "two"}, {"--stages"}};
    for (const auto& bad : bads) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), bad.begin(), bad.end());
        const GameRun run = RunGame(args);
        EXPECT_EQ(run.status, 2) << bad.back();
        EXPECT_NE(run.output.find("--stages"), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace wirecity
