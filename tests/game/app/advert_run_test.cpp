// The built game played by a script with the local publisher services set up by a settings file:
// what the trace and analytics.jsonl show of the adverts.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/sqlite_store.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::GameRun;
using testing::ReadBytes;
using testing::RunGame;
using testing::TempFolder;

// Plays a whole session in a separate game process and checks it from the files left behind. Play
// writes the settings and the input script into the temporary folder and runs the game to its end;
// Trace and Analytics then read the event trace and the analytics lines back from that same
// folder, so they have something to read after Play has returned. Both flatten JSON lines into
// short strings, which the tests compare as complete ordered lists: an extra, missing or reordered
// entry fails.
class ScriptedRunAdverts : public ::testing::Test {
protected:
    // The default script skips the first stage, continues, claims the finished parcel, starts the
    // next stage and quits at 10 s. A test that wins by playing passes its own script instead.
    GameRun Play(const std::string& settings, const std::string& script = "at 1s tap SkipButton\n"
                                                                         "at 6s tap ContinueButton\n"
                                                                         "at 8.5s tap ParcelFinished/Card/Buttons/ClaimButton\n"
                                                                         "at 9s tap StartButton\n"
                                                                         "at 10s quit\n") {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before the game starts and reads them.
        std::ofstream(_temp.path / "settings.json") << settings;
        std::ofstream(_temp.path / "run.txt") << script;
        return RunGame({"--headless", "--scene", "Main", "--profile", (_temp.path / "profile").string(), "--frames",
                        "1200", "--settings", (_temp.path / "settings.json").string(), "--trace-events",
                        (_temp.path / "t.jsonl").string(), "--script", (_temp.path / "run.txt").string()});
    }
    // The traced events whose names start with one of the prefixes, as "Event(args)".
    std::vector<std::string> Trace(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> out;
        std::istringstream in(ReadBytes(_temp.path / "t.jsonl"));
        for (std::string line; std::getline(in, line);) {
            // A line that is not valid JSON, even an empty one, throws here and fails the test.
            const auto j = nlohmann::json::parse(line);
            const std::string event = j["event"];
            bool wanted = false;
            // A match at position 0 is required, so a prefix can name a whole class or one event:
            // "StagesController.StageFinished" takes that event and leaves out
            // StagesController.StageStarted.
            for (const auto& p : prefixes) wanted = wanted || event.rfind(p, 0) == 0;
            if (!wanted) continue;
            std::string args;
            // Strings go in bare, other values as JSON text. The arguments ["0", "true"] become
            // "0, true", without the quotes that dump() would put round each.
            for (const auto& a : j["args"]) args += (args.empty() ? "" : ", ") + (a.is_string() ? a.get<std::string>() : a.dump());
            out.push_back(event + "(" + args + ")");
        }
        return out;
    }
    // Each analytics line as its name (or kind) and, for videos, the type and availability.
    std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        std::istringstream in(ReadBytes(_temp.path / "profile/analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            // The parsed line is const, and nlohmann's const operator[] requires the key to exist.
            // Keys that some lines lack are therefore tested with contains first, while
            // parameters, userLevel and segmentID are expected on every line.
            const auto j = nlohmann::json::parse(line);
            const auto& p = j["parameters"];
            std::string text = j.contains("name") ? j["name"].get<std::string>() : j["kind"].get<std::string>();
            // Appended piece by piece: GCC 12 warns falsely about " " + a temporary string.
            text.append(" ").append(std::to_string(p["userLevel"].get<int>()));
            // The numbers read as userLevel/segmentID. Levels run one ahead of the stage indexes
            // in the trace: stage 0 is reported as "1/1" and stage 1 as "2/1".
            text.append("/").append(std::to_string(p["segmentID"].get<int>()));
            if (p.contains("rvType")) text.append(" ").append(p["rvType"].get<std::string>());
            if (p.contains("rvAvailable")) text += p["rvAvailable"].get<bool>() ? " ready" : " not ready";
            if (p.contains("missionStartedType")) text.append(" ").append(p["missionStartedType"].get<std::string>());
            out.push_back(text);
        }
        return out;
    }
    // The framework builds a new fixture for each test, so no profile or trace carries over from
    // one test to the next.
    TempFolder _temp;
};

TEST_F(ScriptedRunAdverts, WithVideosReadyASkipPlaysItsVideoWinsTheStageAndAnInterstitialLeadsToTheNext) {
    // Both videos last one second, which leaves room for them between the script's taps.
    const GameRun run = Play(R"({"rewardedVideoReady": true, "interstitialReady": true,
                                 "rewardedVideoSeconds": 1, "interstitialSeconds": 1})");
    ASSERT_EQ(run.status, 0) << run.output;
    // The order carries the rules. The stage finishes after the video has completed and the skip
    // is approved, and stage 1 is requested after the interstitial has completed, not when the
    // loading menu starts.
    EXPECT_THAT(Trace({"SkipSegmentButton", "AdsController", "StagesController.StageFinished",
                       "StagesController.LoadingMenuStarted", "StagesController.RequestStageSpawn"}),
                ElementsAre("StagesController.RequestStageSpawn(0, stages/stage01)",
                            "SkipSegmentButton.SkipSegmentLocation(SkipSegment, true)",
                            "SkipSegmentButton.SkipSegmentForAdRequested()",
                            "AdsController.RewardedVideoImpression(SkipSegment)",
                            "AdsController.RewardedVideoCompleted(SkipSegment)", "AdsController.SkipSegmentForAdApproved()",
                            "StagesController.StageFinished(0, true)", "StagesController.LoadingMenuStarted()",
                            "AdsController.InterstitialImpression(Inter_StageFinished)",
                            "AdsController.InterstitialCompleted(Inter_StageFinished)",
                            "StagesController.RequestStageSpawn(1, stages/stage02)",
                            "SkipSegmentButton.SkipSegmentLocation(SkipSegment, true)"));
    // The interstitial is in the trace but adds no line here. The last two lines belong to stage
    // 1, which the tap on StartButton began.
    EXPECT_THAT(Analytics(), ElementsAre("missionStarted 1/1 New", "rvLocation 1/1 SkipSegment ready",
                                         "rvImpression 1/1 SkipSegment", "rvWatched 1/1 SkipSegment",
                                         "missionCompleted 1/1 New", "rvLocation 1/1 MultiplyGold ready",
                                         "missionStarted 2/1 New",
                                         "rvLocation 2/1 SkipSegment ready"));
}

TEST_F(ScriptedRunAdverts, AWonStagesGoldIsMultipliedThroughAWatchedVideoAndTheNextStageFollows) {
    // Interstitials are left out of the settings, so none may appear in the trace although
    // AdsController is among the prefixes. The stage is won by dragging the cable's tip to the
    // socket.
    const GameRun run = Play(R"({"rewardedVideoReady": true, "rewardedVideoSeconds": 1})",
                             "at 1.5s drag Cable/TipEnd Box/Socket/Point over 0.8s\n"
                             "at 7s tap MultiplyButton\n"
                             "at 10s quit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The offer of 15 is the new total, not a sum on top: gold goes from 0 to 5 on the win and
    // from 5 to 15 after the video, not to 20.
    EXPECT_THAT(Trace({"GoldController", "GoldMultiplyButton", "RewardedVideoButton", "AdsController",
                       "StagesController.StageFinished", "StagesController.RequestStageSpawn"}),
                ElementsAre("StagesController.RequestStageSpawn(0, stages/stage01)", "GoldController.GoldAmountChanged(0)",
                            "GoldController.GoldAmountChanged(5)", "StagesController.StageFinished(0, true)",
                            "GoldController.StageGoldDefined(5)", "GoldController.MultiplyGoldOfferReady(15)",
                            "GoldController.MultiplyGoldLocation(MultiplyGold, true)",
                            "RewardedVideoButton.RewardedLocation(MultiplyGold, true)",
                            "GoldMultiplyButton.MultiplyGoldRequested()", "GoldController.MultiplyGoldForAdRequested(15)",
                            "AdsController.RewardedVideoImpression(MultiplyGold)",
                            "AdsController.RewardedVideoCompleted(MultiplyGold)", "AdsController.MultiplyGoldForAdApproved()",
                            "GoldController.GoldAmountChanged(15)", "StagesController.RequestStageSpawn(1, stages/stage02)"));
    // Stage 1 was requested, yet no "missionStarted 2/1" follows, since this script does not tap
    // StartButton.
    EXPECT_THAT(Analytics(), ElementsAre("missionStarted 1/1 New", "rvLocation 1/1 SkipSegment ready",
                                         "missionCompleted 1/1 New", "rvLocation 1/1 MultiplyGold ready",
                                         "rvImpression 1/1 MultiplyGold", "rvWatched 1/1 MultiplyGold"));
    std::string error;
    // The game has exited by now, so this reads what it saved to disk and not just what it
    // announced in its events.
    auto store = engine::SqliteStore::Open(_temp.path / "profile", error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("Gold"), 15) << "the stage's 5 gold three times over";
}

TEST_F(ScriptedRunAdverts, WithNothingReadyNoButtonOffersAVideoAndNoRewardIsGranted) {
    // The default script still taps SkipButton and the later buttons. With no video to offer,
    // those taps must change nothing, and the run must still end with status 0.
    const GameRun run = Play("{}");
    ASSERT_EQ(run.status, 0) << run.output;
    // StageFinished is among the prefixes so that a stage won without a video would show up as an
    // extra entry.
    EXPECT_THAT(Trace({"SkipSegmentButton", "AdsController", "StagesController.StageFinished"}),
                ElementsAre("SkipSegmentButton.SkipSegmentLocation(SkipSegment, false)"));
    EXPECT_THAT(Analytics(), ElementsAre("missionStarted 1/1 New", "rvLocation 1/1 SkipSegment not ready"));
}

}  // namespace
}  // namespace wirecity
