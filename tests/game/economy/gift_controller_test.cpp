/*
 * Checks when a gold gift falls due, what taking or refusing it saves, and how the gift button,
 * claim window and rewarded video take part. Stage results are raised as static events;
 * GiftController answers with GiftOfGoldReady, which the tests read from the trace, while the
 * opened count and claim stage are read from the store. A gift stays pending until it is refused
 * or its video has been watched, and the next one is counted from the stage recorded then. The
 * shared fixture supplies a small reward list, and Start must run before any stage is raised.
 */
#include "game/economy/gift_controller.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/economy/gold_config.h"
#include "game/economy/gold_controller.h"
#include "game/flow/stages_controller.h"
#include "game/services/ads_controller.h"
#include "game/services/rewarded_video_offers.h"
#include "game/ui/gift_window.h"
#include "game/ui/window.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TestScene;
using testing::TraceCapture;

// Gifts of 50 and 100 in turn, every fifth stage, on the game's gift screen elements.
class GiftTest : public ::testing::Test {
protected:
    GiftTest() {
        // Two rewards are enough to show the list wrapping round: the third gift is worth 50
        // again.
        config.goldRewards = {50, 100};
        t.scene().container().Register(config);
        t.scene().container().Register(gold);
    }
    // Kept out of the constructor so that a test can first fill the store or spawn other
    // controllers. The step lets the new controller start before events are raised.
    GiftController& Start() {
        auto& controller = t.Spawn<GiftController>("Gifts");
        t.Step();
        return controller;
    }
    // The stages won (or lost) in order, and the gifts each made ready.
    std::vector<std::string> Ready() { return trace.Texts("GiftController.GiftOfGoldReady"); }
    void Refuse() { GiftClaimWindow::GiftMissRequested.Raise(); }

    TraceCapture trace;
    TestScene t;
    GiftConfig config;
    GoldConfig gold;
};

TEST_F(GiftTest, TheFirstGiftIsReadyAtStageFourAndTheNextFiveStagesAfterTheLastOneTakenOrRefused) {
    GiftController& gifts = Start();
    // With nothing saved the last claim counts as stage -1, so the first gift is due at -1 + 5 = 4
    // and stages 0 to 3 give none.
    for (int stage = 0; stage <= 3; ++stage) StagesController::StageFinished.Raise(stage, true);
    EXPECT_THAT(Ready(), IsEmpty());
    StagesController::StageFinished.Raise(4, true);
    EXPECT_THAT(Ready(), ElementsAre("GiftController.GiftOfGoldReady(50)"));
    Refuse();
    // A refusal uses the gift up just as taking it does: the count goes up and stage 4 becomes the
    // start of the next wait, which makes 9 the next stage due.
    EXPECT_EQ(t.store().GetInt("giftsOpeend"), 1);
    EXPECT_EQ(t.store().GetInt("giftClaimStageID"), 4);

    for (int stage = 5; stage <= 8; ++stage) StagesController::StageFinished.Raise(stage, true);
    StagesController::StageFinished.Raise(9, false);
    EXPECT_EQ(Ready().size(), 1u) << "a lost stage never makes a gift due";
    StagesController::StageFinished.Raise(9, true);
    EXPECT_THAT(Ready(), ElementsAre("GiftController.GiftOfGoldReady(50)", "GiftController.GiftOfGoldReady(100)"));
    Refuse();
    // Two gifts are used up, and 2 modulo the list's length of 2 leads back to the first reward.
    EXPECT_EQ(gifts.GetGoldAmountInCurrentGift(), 50) << "the list repeats";
}

TEST_F(GiftTest, AGiftLeftUnopenedComesBackAndRecordsTheLaterStage) {
    Start();
    StagesController::StageFinished.Raise(4, true);
    // The gift of stage 4 was neither taken nor refused, so the next win announces it again. The
    // refusal then records stage 5, and the following gift is due at 5 + 5 = 10 instead of 9.
    StagesController::StageFinished.Raise(5, true);
    EXPECT_EQ(Ready().size(), 2u);
    Refuse();
    EXPECT_EQ(t.store().GetInt("giftClaimStageID"), 5);
    for (int stage = 6; stage <= 9; ++stage) StagesController::StageFinished.Raise(stage, true);
    EXPECT_EQ(Ready().size(), 2u);
    StagesController::StageFinished.Raise(10, true);
    EXPECT_EQ(Ready().size(), 3u);
}

TEST_F(GiftTest, TakingAGiftWaitsForTheWatchedVideoAndPaysTheWallet) {
    t.sdk().rewardedVideoReady = true;
    t.Spawn<GoldController>("Gold");
    t.Spawn<AdsController>("Ads");
    Start();
    engine::Node& buttonNode = t.scene().CreateNode("GiftButton");
    auto& buttonGroup = buttonNode.AddComponent<engine::CanvasGroup>();
    auto& button = buttonNode.AddComponent<engine::Button>();
    buttonNode.AddComponent<GiftReadyButton>();
    engine::Node& windowNode = t.scene().CreateNode("GiftWindow");
    windowNode.AddComponent<engine::CanvasGroup>();
    auto& window = windowNode.AddComponent<Window>();
    engine::Node& claimNode = t.scene().CreateNode("Claim", &windowNode);
    auto& claim = claimNode.AddComponent<engine::Button>();
    // The set-up function gives the button its advert type, which later appears in the trace and
    // in the name of the shown advert, RV_GoldGift.
    claimNode.AddComponent<RewardedVideoButton>([](RewardedVideoButton& b) { b.adType = RewardedVideoType::GoldGift; });
    windowNode.AddComponent<GiftClaimWindow>([&](GiftClaimWindow& w) { w.claimButton = &claim; });
    t.Step();
    EXPECT_EQ(buttonGroup.alpha, 0.0f);

    StagesController::StageFinished.Raise(4, true);
    // No step is needed in between: the button shows itself while the event is being raised.
    EXPECT_EQ(buttonGroup.alpha, 1.0f);
    EXPECT_THAT(trace.Texts("GiftReadyButton.GoldGiftLocation"),
                ElementsAre("GiftReadyButton.GoldGiftLocation(GoldGift, true)"));
    button.Click();
    EXPECT_TRUE(window.IsOpened());
    EXPECT_TRUE(claim.IsInteractable());
    claim.Click();
    EXPECT_EQ(t.store().GetInt("giftsOpeend"), 0) << "nothing is taken before the video ends";
    EXPECT_THAT(t.sdk().shownAdverts, ElementsAre("RV_GoldGift"));
    ASSERT_TRUE(t.sdk().openRewarded);
    // Stands for the end of the video, watched to its end. The gift is paid from this callback and
    // not from the click, which is why the count is still 0 just before.
    t.sdk().openRewarded(true);
    t.Step();
    EXPECT_THAT(trace.Texts("AdsController"),
                ElementsAre("AdsController.RewardedVideoImpression(GoldGift)", "AdsController.RewardedVideoCompleted(GoldGift)",
                            "AdsController.GiftOfGoldForAdApproved()"));
    EXPECT_THAT(trace.Texts("GiftController.GiftOfGoldClaimed"), ElementsAre("GiftController.GiftOfGoldClaimed(50)"));
    // The wallet had no saved gold, so it holds exactly the first reward of 50.
    EXPECT_EQ(t.store().GetInt("Gold"), 50);
    EXPECT_EQ(t.store().GetInt("giftsOpeend"), 1);
    EXPECT_FALSE(window.IsOpened());
    EXPECT_EQ(buttonGroup.alpha, 0.0f);

    // The next gift, opened when no video is ready any more: taking it is not offered.
    t.sdk().rewardedVideoReady = false;
    // Raised directly because the button is hidden at this point and the window is what is being
    // tested.
    GiftReadyButton::OpenGiftRequested.Raise();
    EXPECT_TRUE(window.IsOpened());
    EXPECT_FALSE(claim.IsInteractable());
}

TEST_F(GiftTest, WithoutAVideoTheButtonStaysHiddenAndTheGiftComesBackNextStage) {
    Start();
    auto& group = t.scene().CreateNode("GiftButton").AddComponent<engine::CanvasGroup>();
    group.node().AddComponent<GiftReadyButton>();
    // The gift does become ready, but without a video the button does not offer it. As nothing
    // uses the gift up, the win of stage 5 announces it a second time.
    StagesController::StageFinished.Raise(4, true);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_THAT(trace.Texts("GiftReadyButton.GoldGiftLocation"),
                ElementsAre("GiftReadyButton.GoldGiftLocation(GoldGift, false)"));
    StagesController::StageFinished.Raise(5, true);
    EXPECT_EQ(Ready().size(), 2u);
}

TEST_F(GiftTest, SavedCountsBelowTheirRangeAreReadSoundlyAndLogged) {
    // Capturing has to begin before Start, since the saved values are read and reported as the
    // controller starts.
    engine::LogCapture log;
    t.store().SetInt("giftClaimStageID", -900);
    t.store().SetInt("giftsOpeend", -3);
    GiftController& gifts = Start();
    // Both values are raised to their lowest sound ones, -1 for no claim yet and 0 for no gift
    // opened. The win of stage 4 then makes the first gift due, as in a new profile.
    EXPECT_EQ(gifts.lastClaimedStageId(), -1);
    EXPECT_EQ(gifts.openedGiftsAmount(), 0);
    EXPECT_TRUE(log.Contains("\"giftClaimStageID\" is -900"));
    EXPECT_TRUE(log.Contains("\"giftsOpeend\" is -3"));
    EXPECT_EQ(t.store().GetInt("giftsOpeend"), -3) << "the key keeps its value until the next gift";
    StagesController::StageFinished.Raise(4, true);
    EXPECT_THAT(Ready(), ElementsAre("GiftController.GiftOfGoldReady(50)"));
}

TEST_F(GiftTest, TheNotificationSwingsBetweenItsBoundsEveryFourFifthsOfASecond) {
    // Uses its own scene for a known step of 1/64 s, which a float holds exactly, so the times add
    // up without rounding. The peak at 0.2 s falls at 12.8 steps, between two frames, hence the
    // small tolerance.
    TestScene exact(testing::ContentFolder(), 1.0f / 64.0f);
    auto& pulse = exact.Spawn<GiftReadyNotification>("Pulse");
    exact.Step(13);  // t = 0.203125: near the top of the swing at 0.2 s
    EXPECT_NEAR(pulse.node().localScale().x, 1.15f, 0.002f);
    exact.Step(26);  // t = 0.609375: near the bottom at 0.6 s
    EXPECT_NEAR(pulse.node().localScale().x, 0.85f, 0.002f);
}

}  // namespace
}  // namespace wirecity
