/*
 * Raises the game's static signals by hand at a spawned AnalyticsController and reads back what
 * reached the fake publisher SDK. The Analytics fixture plays the rest of the game: it writes the
 * saved mark, spawns the controller, equips two skins and then turns one-based stage and segment
 * numbers into the signals' zero-based ones. A stage has to be spawned before a segment starts,
 * since a mission report carries both numbers. Line and Text flatten each report into one string,
 * so a test can compare a whole sequence of reports, order included.
 */
#include "game/services/analytics_controller.h"

#include <string>
#include <vector>

#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/economy/gold_controller.h"
#include "game/economy/skin_config.h"
#include "game/economy/skins_controller.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stage_config.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_controller.h"
#include "game/neons/neons_config.h"
#include "game/services/ads_controller.h"
#include "game/services/rewarded_video_offers.h"
#include "game/ui/gift_window.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::FakePublisherSdk;
using testing::TestScene;

// The variant is asked for its exact type, so a bool prints as true or false and not as 1 or 0.
// Whatever is neither int nor bool has to be a string, or std::get throws.
std::string Text(const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return std::get<std::string>(value);
}

// "missionStarted 5/2 New": kind, stage/segment and how it started, for missions; name and
// every parameter for custom events.
std::string Line(const FakePublisherSdk::Report& r) {
    // Missions keep only three of their parameters here; the first test checks the full list once.
    if (r.kind != "event") {
        std::string out = r.kind + " ";
        for (const auto& [key, value] : r.parameters) {
            if (key == "missionID") out += Text(value) + "/";
            if (key == "segmentID") out += Text(value);
            // The start type goes to the front wherever it stands in the list. For New, 5 and 2
            // the text grows from "missionStarted " to "New missionStarted ", then gains "5/" and
            // "2". The two numbers are appended as they come, so missionID has to be reported
            // before segmentID.
            if (key == "missionStartedType") out.insert(0, Text(value) + " ");
        }
        return out;
    }
    std::string out = r.name;
    // Parameters keep the order in which they were reported, so a comparison with the result also
    // fails when two of them swap places.
    for (const auto& [key, value] : r.parameters) out += " " + key + "=" + Text(value);
    return out;
}

// One controller in a scene of its own, with the configs that the raised signals point to. The
// configs are members so that these pointers stay good for the whole test.
struct Analytics {
    explicit Analytics(int topLevel = -1, int topSegment = -1) {
        // The default of -1 leaves both keys out of the store, as for a player who has never
        // started a mission. The mark is written before the spawn, so the controller finds it
        // whenever it first looks.
        if (topLevel >= 0) {
            t.store().SetInt("TopLevel", topLevel);
            t.store().SetInt("TopSegment", topSegment);
        }
        controller = &t.Spawn<AnalyticsController>("AnalyticsController");
        stage.SetResourcePath("stages/test");
        cable.type = SkinType::Cable;
        powerBox.type = SkinType::PowerBox;
        // The skins are applied after the spawn because a signal reaches only those already
        // listening. Index 3 with type Cable is later reported as Cable_3, index 0 with type
        // PowerBox as PowerBox_0.
        SkinsController::RequestSkinApply.Raise(3, &cable);
        SkinsController::RequestSkinApply.Raise(0, &powerBox);
    }
    // Takes the number as the reports show it: Spawn(5) raises index 4 and the report says 5.
    void Spawn(int stageNumber) { StagesController::RequestStageSpawn.Raise(stageNumber - 1, &stage); }
    // One-based as well, so Start(2) raises index 1. The segment itself is null, which means the
    // reports tested here can rest on the index alone.
    void Start(int segmentNumber) { SegmentsController::SegmentStarted.Raise(nullptr, segmentNumber - 1); }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const auto& r : t.sdk().reports) lines.push_back(Line(r));
        return lines;
    }

    TestScene t;
    AnalyticsController* controller = nullptr;
    StageConfig stage;
    SkinConfig cable;
    SkinConfig powerBox;
};

TEST(AnalyticsController, AFirstMissionIsNewAndSavedAndAResetByHandFailsItAndRetriesIt) {
    Analytics a;
    a.Spawn(1);
    a.Start(1);
    EXPECT_EQ(a.t.store().GetInt("TopLevel", -1), 1);
    EXPECT_EQ(a.t.store().GetInt("TopSegment", -1), 1);
    // True stands for a reset by the player while the segment is still running. It yields two
    // reports, the failure of the current attempt and the start of the next, whereas false in the
    // lost stage test yields only the start.
    ResetingController::SegmentRestarted.Raise(true);
    EXPECT_THAT(a.Lines(), ElementsAre("New missionStarted 1/1", "New missionFailed 1/1", "Retry missionStarted 1/1"));
    // The retry starts the same 1/1 again, so the saved mark has nothing to move to.
    EXPECT_EQ(a.t.store().GetInt("TopLevel", -1), 1);
    EXPECT_EQ(a.t.store().GetInt("TopSegment", -1), 1);

    const auto& started = a.t.sdk().reports.front();
    EXPECT_EQ(started.name, "1") << "the mission number";
    std::vector<std::string> keys;
    for (const auto& [key, value] : started.parameters) keys.push_back(key + "=" + Text(value));
    // The order matters beyond this test: the last test below picks the sign and the skins out of
    // a start report by their positions 1, 2 and 3.
    EXPECT_THAT(keys, ElementsAre("userLevel=1", "neonID=", "cableSkinID=Cable_3", "powerBoxSkinID=PowerBox_0",
                                  "missionType=Levels", "missionStartedType=New", "missionID=1", "segmentID=1"));
}

TEST(AnalyticsController, TheSavedMarkTellsRetriesFromNewMissionsAndMovesOnlyOnNewOnes) {
    struct Case {
        int stage;
        int segment;
        const char* started;
        int topLevel;
        int topSegment;
    };
    // The saved mark is 5/3 in every case, and stage counts before segment. So 6/1 is new although
    // its segment is lower than 3, 5/3 itself is already a retry, and 4/1 is a retry that leaves
    // the mark at 5/3.
    const Case cases[] = {
        {5, 2, "Retry missionStarted 5/2", 5, 3},
        {5, 3, "Retry missionStarted 5/3", 5, 3},
        {5, 4, "New missionStarted 5/4", 5, 4},
        {6, 1, "New missionStarted 6/1", 6, 1},
        {4, 1, "Retry missionStarted 4/1", 5, 3},
    };
    for (const Case& c : cases) {
        // Each case gets a new fixture, since a new mission moves the mark and would change the
        // answer for the cases after it.
        Analytics a(5, 3);
        a.Spawn(c.stage);
        a.Start(c.segment);
        EXPECT_THAT(a.Lines(), ElementsAre(c.started));
        EXPECT_EQ(a.t.store().GetInt("TopLevel", -1), c.topLevel) << c.started;
        EXPECT_EQ(a.t.store().GetInt("TopSegment", -1), c.topSegment) << c.started;
    }
}

TEST(AnalyticsController, TheLastStageASaveCanHoldIsReportedAndSavedAsItsOwnNumber) {
    Analytics a;
    // Raised directly because Spawn subtracts one and so could not reach this index. Adding one to
    // the largest int would overflow, so here the report and the save are expected to keep
    // 2147483647 itself, where index 4 would become 5.
    StagesController::RequestStageSpawn.Raise(std::numeric_limits<int>::max(), &a.stage);
    a.Start(1);
    EXPECT_THAT(a.Lines(), ElementsAre("New missionStarted 2147483647/1"));
    EXPECT_EQ(a.t.store().GetInt("TopLevel", -1), std::numeric_limits<int>::max());
}

TEST(AnalyticsController, ALostStageFailsOnceAndItsRestartStartsTheSegmentAgainAsARetry) {
    Analytics a;
    a.Spawn(2);
    a.Start(1);
    // Index 0 is segment 1. Its completion is reported as New because it carries the type of the
    // start it belongs to.
    SegmentsController::SegmentFinished.Raise(nullptr, 0);
    a.Start(2);
    StagesController::StageFinished.Raise(1, false);
    // False follows a loss that has already been reported, so only the retry's start is added. A
    // second failure here would count one lost attempt twice.
    ResetingController::SegmentRestarted.Raise(false);
    StagesController::StageFinished.Raise(1, true);  // a win sends nothing of its own
    EXPECT_THAT(a.Lines(), ElementsAre("New missionStarted 2/1", "New missionCompleted 2/1", "New missionStarted 2/2",
                                       "New missionFailed 2/2", "Retry missionStarted 2/2"));
}

TEST(AnalyticsController, TheVideoFunnelTheSkinsAndTheSignAreReportedWithTheirParameters) {
    Analytics a;
    a.Spawn(3);
    a.Start(2);
    // Drops the mission start sent by Start, so the list below begins with the first video report.
    a.t.sdk().reports.clear();
    // Four different places in the game offer a video, and all four end up as the same rvLocation
    // event. Only the video type and its availability tell them apart.
    RewardedVideoCanvasGroup::RewardedLocation.Raise(RewardedVideoType::GoldGift, false);
    SkipSegmentButton::SkipSegmentLocation.Raise(RewardedVideoType::SkipSegment, true);
    GiftReadyButton::GoldGiftLocation.Raise(RewardedVideoType::GoldGift, false);
    GoldController::MultiplyGoldLocation.Raise(RewardedVideoType::MultiplyGold, true);
    AdsController::RewardedVideoImpression.Raise(RewardedVideoType::SkipSegment);
    AdsController::RewardedVideoCompleted.Raise(RewardedVideoType::SkipSegment);
    SkinConfig unlocked;
    unlocked.type = SkinType::PowerBox;
    SkinsController::SkinUnlocked.Raise(2, &unlocked);
    SkinsController::SkinChanged.Raise(2, &unlocked);
    SkinsController::SkinChanged.Raise(5, &a.cable);
    // The video events share these parameters ahead of their own. The skin events carry only the
    // user level and the skin.
    const std::string where = " userLevel=3 missionType=Levels missionID=3 segmentID=2";
    EXPECT_THAT(a.Lines(), ElementsAre("rvLocation" + where + " rvType=GoldGift rvAvailable=false",
                                       "rvLocation" + where + " rvType=SkipSegment rvAvailable=true",
                                       "rvLocation" + where + " rvType=GoldGift rvAvailable=false",
                                       "rvLocation" + where + " rvType=MultiplyGold rvAvailable=true",
                                       "rvImpression" + where + " rvType=SkipSegment",
                                       "rvWatched" + where + " rvType=SkipSegment",
                                       "skinUnlocked userLevel=3 skinID=PowerBox_2",
                                       "skinSelected userLevel=3 skinID=PowerBox_2",
                                       "skinSelected userLevel=3 skinID=Cable_5"));
    a.Start(3);
    EXPECT_EQ(Text(a.t.sdk().reports.back().parameters[1].second), "") << "no sign was built";
    NeonConfig sign;
    sign.id = "open";
    NeonController::NeonSpawned.Raise(&sign);
    // The sign shows up only in a start sent after it was spawned, so the segment is started once
    // more. The skins in the same report are the ones last changed above, Cable_5 and PowerBox_2,
    // and no longer those from the fixture.
    a.Start(3);
    EXPECT_EQ(a.t.sdk().reports.back().parameters[1].first, "neonID");
    EXPECT_EQ(Text(a.t.sdk().reports.back().parameters[1].second), "open");
    EXPECT_EQ(Text(a.t.sdk().reports.back().parameters[2].second), "Cable_5");
    EXPECT_EQ(Text(a.t.sdk().reports.back().parameters[3].second), "PowerBox_2");
}

}  // namespace
}  // namespace wirecity
