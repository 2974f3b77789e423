// The built game plays five stages by itself from a fresh profile; the gold, the city's claims and
// the first gift follow.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/sqlite_store.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using testing::GameRun;
using testing::RunGame;
using testing::TempFolder;

// The expected balance is rebuilt from the event trace and compared with the saved profile, so the
// test does not depend on how many targets the five stages hold.
TEST(GoldAutoplay, FiveWonStagesSaveTheirGoldAndTheFifthMakesTheFirstGiftReady) {
    const TempFolder temp;
    const std::filesystem::path& folder = temp.path;
    const GameRun run = RunGame({"--headless", "--profile", (folder / "profile").string(), "--autoplay", "--stages", "5",
                                 "--frames", "20000", "--trace-events", (folder / "t.jsonl").string()});
    // The checks below read the files this run leaves behind, so a failed run stops here and shows
    // its output.
    ASSERT_EQ(run.status, 0) << run.output;

    int stageGold = 0;
    int claimGold = 0;
    std::vector<std::string> sequence;  // stage results and gifts, in order
    std::ifstream in(folder / "t.jsonl");
    std::string line;
    // Each trace line is one JSON object holding the event's name and its arguments as strings,
    // hence the stoi on the gold.
    while (std::getline(in, line)) {
        const auto doc = nlohmann::json::parse(line);
        const std::string event = doc.at("event");
        const auto& args = doc.at("args");
        if (event == "GoldController.StageGoldDefined") {
            const int gold = std::stoi(args.at(0).get<std::string>());
            EXPECT_GT(gold, 0);
            EXPECT_EQ(gold % 5, 0) << "5 gold a target";
            stageGold += gold;
        } else if (event == "StagesController.StageFinished") {
            sequence.push_back("won " + args.at(0).get<std::string>() + " " + args.at(1).get<std::string>());
        } else if (event == "CitiesController.ParcelClaimed") {
            // A claim made for a video pays more than 20, so the balance check at the end would
            // fail if the autoplay took one.
            claimGold += 20;  // the autoplay claims each completed parcel plainly
        } else if (event == "GiftController.GiftOfGoldReady") {
            sequence.push_back("gift " + args.at(0).get<std::string>());
        }
    }
    // The gift's 50 gold stays out of the sum below, because the gift is ready but not claimed.
    EXPECT_EQ(sequence, (std::vector<std::string>{"won 0 true", "won 1 true", "won 2 true", "won 3 true",
                                                  "won 4 true", "gift 50"}));

    std::string error;
    auto store = engine::SqliteStore::Open(folder / "profile", error);
    ASSERT_TRUE(store) << error;
    // Without a single claim in the trace the sum below would still hold, but it would say nothing
    // about claims.
    EXPECT_GT(claimGold, 0);
    EXPECT_EQ(store->FindInt("Gold"), stageGold + claimGold);
    EXPECT_FALSE(store->HasKey("giftsOpeend")) << "a gift only shown is not saved";
}

}  // namespace
}  // namespace wirecity
