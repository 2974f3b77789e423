/*
 * Drives the gold rules by raising the static events of the stage, segment, gift, skin and city
 * controllers, with no real play. Results are read in three places: the controller's balance, the
 * "Gold" key of the store and the captured trace of events. A test normally calls Start, then
 * SpawnStage, then FinishSegment, and ends with StageFinished; FinishSegment indexes the list that
 * SpawnStage fills, so that order matters. Because the events are static, a controller that is
 * still alive hears them all, and tests that start several destroy one before starting the next.
 */
#include "game/economy/gold_controller.h"

#include <climits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "game/cities/cities_controller.h"
#include "engine/ui/canvas_group.h"
#include "game/economy/gold_config.h"
#include "game/colors/electro_color_target.h"
#include "game/economy/gift_controller.h"
#include "game/economy/gold_spawner.h"
#include "game/economy/skins_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/services/ads_controller.h"
#include "game/ui/gold_widgets.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kExactFrame;
using testing::PowerScene;
using testing::TraceCapture;

// The game's gold rules over a stage of three segments of real power boxes with 2, 3 and 1 targets.
class GoldTest : public ::testing::Test {
protected:
    // The config goes into the scene's container here, before a test can spawn a controller. With
    // kExactFrame 16 frames make 0.25 s, so a frame is 1/64 s, which a float holds exactly, and
    // summed frame times do not drift.
    GoldTest() : t(kExactFrame) {
        config = &t.resources().Load<GoldConfig>("configs/gold");
        t.scene().container().Register(*config);
    }

    // One frame passes before the controller is returned, so a test that needs a saved balance
    // must put it in the store before calling this.
    GoldController& Start() {
        auto& controller = t.Spawn<GoldController>("Gold");
        t.Step();
        return controller;
    }
    // Builds one node per entry with that many power boxes below it: {2, 3, 1} gives three
    // segments and six targets. The list is cleared first, so indices refer to the newest stage,
    // while the nodes of an earlier stage stay in the scene.
    void SpawnStage(std::vector<int> targetsPerSegment) {
        segments.clear();
        for (size_t s = 0; s < targetsPerSegment.size(); ++s) {
            engine::Node& node = t.scene().CreateNode("Segment" + std::to_string(s));
            for (int i = 0; i < targetsPerSegment[s]; ++i) t.Instantiate("prefabs/power_box", &node);
            segments.push_back(&node.AddComponent<SegmentView>());
        }
        // The stage starts before its segments are announced, and the start is what sets the gold
        // collected in the stage back to 0.
        StagesController::StageStarted.Raise(0);
        SegmentsController::SegmentsSpawned.Raise(segments);
    }
    void FinishSegment(size_t s) { SegmentsController::SegmentFinished.Raise(segments[s], int(s)); }
    std::vector<std::string> Trace(const std::string& prefix) { return trace.Texts(prefix); }

    // Declared before the scene, so it is constructed first and destroyed last and captures during
    // the scene's whole life.
    TraceCapture trace;
    PowerScene t;
    GoldConfig* config = nullptr;
    std::vector<SegmentView*> segments;
};

TEST_F(GoldTest, AWonStageOfTwoThreeAndOneTargetsPaysThirtyAndOffersNinetyInAll) {
    t.sdk().rewardedVideoReady = true;
    t.Spawn<AdsController>("Ads");
    GoldController& gold = Start();
    SpawnStage({2, 3, 1});
    for (size_t s = 0; s < 3; ++s) FinishSegment(s);
    // Each target pays 5, so the segments add 10, 15 and 5.
    EXPECT_EQ(gold.goldAmount(), 30);
    EXPECT_FALSE(t.store().HasKey("Gold")) << "stage gold is saved at the stage's end";

    StagesController::StageFinished.Raise(0, true);
    EXPECT_THAT(Trace("GoldController.StageGoldDefined"), ElementsAre("GoldController.StageGoldDefined(30)"));
    // The prefix also matches MultiplyGoldForAdRequested, so this exact list holds only while no
    // video has been requested.
    EXPECT_THAT(Trace("GoldController.MultiplyGold"),
                ElementsAre("GoldController.MultiplyGoldOfferReady(90)", "GoldController.MultiplyGoldLocation(MultiplyGold, true)"));
    EXPECT_EQ(t.store().GetInt("Gold"), 30);

    GoldMultiplyButton::MultiplyGoldRequested.Raise();
    EXPECT_THAT(Trace("GoldController.MultiplyGoldForAdRequested"),
                ElementsAre("GoldController.MultiplyGoldForAdRequested(90)"));
    EXPECT_THAT(t.sdk().shownAdverts, ElementsAre("RV_GoldMultiply"));
    t.sdk().CloseRewarded(false);
    EXPECT_EQ(gold.goldAmount(), 30) << "a video closed early pays nothing";

    // The offer survives the video that was closed early, so the same request can be made again;
    // this is why two impressions but one completion are expected below.
    GoldMultiplyButton::MultiplyGoldRequested.Raise();
    t.sdk().CloseRewarded(true);
    EXPECT_THAT(Trace("AdsController"),
                ElementsAre("AdsController.RewardedVideoImpression(MultiplyGold)", "AdsController.RewardedVideoImpression(MultiplyGold)",
                            "AdsController.RewardedVideoCompleted(MultiplyGold)", "AdsController.MultiplyGoldForAdApproved()"));
    // The 90 is the stage's total, not an extra: 30 was paid already and the video adds the other
    // 60. Adding the full offer would give 120.
    EXPECT_EQ(gold.goldAmount(), 90);
    EXPECT_EQ(t.store().GetInt("Gold"), 90);
}

TEST_F(GoldTest, EachTargetPopsACoinOnItsOwnDelayAndTheCoinIsGoneAfterItsLifetime) {
    Start();
    SpawnStage({2});
    FinishSegment(0);
    auto coinsBelow = [&](size_t target) {
        return segments[0]->GetTargetsInSegment()[target]->node().GetComponentsInChildren<GoldCoin>(true).size();
    };
    t.Step();  // the first target's delay is 0
    EXPECT_EQ(coinsBelow(0), 1u);
    EXPECT_EQ(coinsBelow(1), 0u);
    // Together with the single step above this makes 16 frames since the segment finished.
    t.Step(15);  // 0.25 s = 16 frames for the second of two
    EXPECT_EQ(coinsBelow(1), 1u);
    // Both coins have popped by now, so this wait has to outlast the lifetime of the second,
    // younger one.
    t.StepSeconds(1.5f);
    EXPECT_EQ(coinsBelow(0), 0u);
    EXPECT_EQ(coinsBelow(1), 0u);
}

// Each round removes one condition of the offer: first a video is ready but no segment is
// finished, then 10 gold is earned but no video is ready.
TEST_F(GoldTest, AWonStageWithNoGoldOrNoVideoMakesNoOffer) {
    for (const bool videoReady : {true, false}) {
        // A capture per round keeps the first round's events out of the second round's exact list.
        TraceCapture capture;
        t.sdk().rewardedVideoReady = videoReady;
        GoldController& gold = Start();
        SpawnStage({2});
        if (!videoReady) FinishSegment(0);
        StagesController::StageFinished.Raise(0, true);
        EXPECT_THAT(capture.Texts("GoldController.MultiplyGold"),
                    ElementsAre("GoldController.MultiplyGoldLocation(MultiplyGold, false)"))
            << "video ready " << videoReady;
        // The old controller has to be gone before the next round, or two of them would answer the
        // same static events.
        t.scene().Destroy(gold.node());
        t.Step();
    }
}

TEST_F(GoldTest, ALostStageKeepsAndSavesTheGoldOfItsFinishedSegments) {
    t.sdk().rewardedVideoReady = true;
    GoldController& gold = Start();
    SpawnStage({2, 3});
    // Only the first segment is finished, so its two targets pay 10 and the three of the other
    // segment pay nothing.
    FinishSegment(0);
    StagesController::StageFinished.Raise(0, false);
    EXPECT_THAT(Trace("GoldController.StageGoldDefined"), ElementsAre("GoldController.StageGoldDefined(10)"));
    // A lost stage does not even raise the location event, unlike a won stage without an offer,
    // which raises it with false.
    EXPECT_THAT(Trace("GoldController.MultiplyGold"), IsEmpty());
    EXPECT_EQ(t.store().GetInt("Gold"), 10);
    StagesController::StageStarted.Raise(0);
    EXPECT_EQ(gold.goldCollectedInThisStage(), 0);
    EXPECT_EQ(gold.goldAmount(), 10);
}

TEST_F(GoldTest, GiftsPaymentsClaimsAndTheDebugRequestMoveTheSavedBalance) {
    t.store().SetInt("Gold", 1000);
    GoldController& gold = Start();
    EXPECT_THAT(Trace("GoldController.GoldAmountChanged"), ElementsAre("GoldController.GoldAmountChanged(1000)"));
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; what they need
        // comes in as the argument.
        void (*act)(GoldController&);
        int change;
    };
    const Case cases[] = {
        {"gift", [](GoldController&) { GiftController::GiftOfGoldClaimed.Raise(75); }, 75},
        {"payment", [](GoldController&) { SkinsController::RequestPayment.Raise(250, SkinType::Cable); }, -250},
        {"parcel", [](GoldController&) { CitiesController::ParcelClaimed.Raise(nullptr, false); }, 20},
        {"parcel for a video", [](GoldController&) { CitiesController::ParcelClaimed.Raise(nullptr, true); }, 100},
        {"city", [](GoldController&) { CitiesController::CityClaimed.Raise(0, false); }, 50},
        {"city for a video", [](GoldController&) { CitiesController::CityClaimed.Raise(0, true); }, 250},
        {"debug", [](GoldController& g) { g.OnDebugGoldRequested(); }, 500},
    };
    // The cases share one controller and build on each other, so the change is measured from the
    // balance just before. From 1000 it runs 1075, 825, 845, 945, 995, 1245 and ends at 1745.
    for (const Case& c : cases) {
        const int before = gold.goldAmount();
        c.act(gold);
        EXPECT_EQ(gold.goldAmount() - before, c.change) << c.what;
        EXPECT_EQ(t.store().GetInt("Gold"), gold.goldAmount()) << c.what;
    }
}

TEST_F(GoldTest, ASavedBalanceOutOfRangeIsReadSoundlyAndLogged) {
    struct Case {
        int saved;
        int read;
    };
    // A negative balance is read as 0, while INT_MAX is a valid balance and is kept as it is.
    for (const Case c : {Case{-40, 0}, Case{INT_MAX, INT_MAX}}) {
        engine::LogCapture log;
        t.store().SetInt("Gold", c.saved);
        GoldController& gold = Start();
        EXPECT_EQ(gold.goldAmount(), c.read);
        // At INT_MAX a plain addition of 10 would overflow, which is undefined for int; the check
        // below only demands that the balance does not drop.
        gold.AddGold(10);
        EXPECT_GE(gold.goldAmount(), c.read) << "the balance never wraps";
        EXPECT_EQ(t.store().GetInt("Gold"), gold.goldAmount());
        if (c.saved < 0) {
            EXPECT_TRUE(log.Contains("\"Gold\" is -40"));
        }
        t.scene().Destroy(gold.node());
        t.Step();
    }
}

TEST_F(GoldTest, TheMultiplyButtonShowsOnAnOfferAndHidesOnClickAndOnTheNextStage) {
    t.sdk().rewardedVideoReady = true;
    Start();
    engine::Node& node = t.scene().CreateNode("Multiply");
    auto& group = node.AddComponent<engine::CanvasGroup>();
    auto& button = node.AddComponent<engine::Button>();
    // The group and the button are on the node before this component joins them, and the group is
    // expected to be hidden at once.
    node.AddComponent<GoldMultiplyButton>();
    EXPECT_EQ(group.alpha, 0.0f);
    SpawnStage({1});
    FinishSegment(0);
    StagesController::StageFinished.Raise(0, true);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_TRUE(group.interactable && group.blocksRaycasts);
    // The request for the next stage hides the button already, before that stage has started.
    StagesController::RequestStageSpawn.Raise(1, nullptr);
    EXPECT_EQ(group.alpha, 0.0f);

    StagesController::StageFinished.Raise(1, true);
    button.Click();
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(group.interactable);
    // One click gives one request; hiding for the next stage raised none.
    EXPECT_THAT(Trace("GoldMultiplyButton."), ElementsAre("GoldMultiplyButton.MultiplyGoldRequested()"));
}

}  // namespace
}  // namespace wirecity
