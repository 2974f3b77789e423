/*
 * Exercises the adverts, the rating prompt and the rewarded-video offers against a fake SDK. The
 * tests set its readiness flags, raise game events or click buttons, and advance the frames;
 * closing an advert is a separate call that says how it ended. Results are read from two records:
 * the adverts the SDK was asked to show, and the trace of events the game raised in answer. The
 * trace has to be opened before the action it should record.
 */
#include "game/services/ads_controller.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/stage_config.h"
#include "game/flow/stages_controller.h"
#include "game/services/rate_us_controller.h"
#include "game/services/rewarded_video_offers.h"
#include "game/ui/window.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kExactFrame;
using testing::PowerScene;
using testing::TestScene;
using testing::TraceCapture;

// The adverts of a scene with the fake SDK; frames of 1/64 s so the 0.2 s delay ends on frame 13.
struct AdsScene {
    // The controller is spawned into the scene, so the scene must stay declared before the
    // reference: members are built in that order. The one step lets the controller start before a
    // test changes the SDK's flags.
    AdsScene() : ads(t.Spawn<AdsController>("AdsController")) { t.Step(); }
    // A frame of 1/64 s is exact in binary, so adding up frames gives no rounding error that could
    // move the delay's end to another frame.
    TestScene t{testing::ContentFolder(), kExactFrame};
    AdsController& ads;
};

TEST(AdsController, ShowsTheBannerOnceWhenItStarts) {
    AdsScene s;
    // With the constructor's step this makes eleven frames, enough to catch a banner asked for
    // again in each frame.
    s.t.Step(10);
    EXPECT_EQ(s.t.sdk().bannersShown, 1);
    EXPECT_FALSE(s.ads.interstitialScheduled());
}

TEST(AdsController, AReadyInterstitialShowsBetweenSegmentsButNotBeforeTheFirstOrAfterTheLast) {
    PowerScene t(kExactFrame);
    t.segments->segmentCheckDelay = 1.0f;
    t.segments->segmentMoveNextDelay = 1.5f;
    t.Spawn<SegmentsController>("SegmentsController");
    t.Spawn<AdsController>("AdsController");
    engine::Node& skipNode = t.scene().CreateNode("SkipButton");
    skipNode.AddComponent<engine::RectTransform>();
    skipNode.AddComponent<engine::Image>();
    auto& skip = skipNode.AddComponent<engine::Button>();
    skipNode.AddComponent<SkipSegmentButton>();
    // The interstitial is ready from the start, so its absence before the first segment is the
    // controller's choice and not a lack of adverts.
    t.sdk().interstitialReady = true;
    t.sdk().rewardedVideoReady = true;

    StageConfig stage;
    stage.SetResourcePath("stages/test");
    stage.segmentPaths = {"segments/stage03_a", "segments/stage03_b", "segments/stage03_c"};
    StagesController::RequestStageSpawn.Raise(0, &stage);
    StagesController::StageStarted.Raise(0);
    t.Step();
    EXPECT_THAT(t.sdk().shownAdverts, IsEmpty()) << "none before the first segment";

    std::vector<std::vector<std::string>> afterEachSkip;
    for (int i = 0; i < 3; ++i) {
        skip.Click();
        // Passing true means watched to the end, which is what approves the skip and lets the
        // segment finish.
        t.sdk().CloseRewarded(true);
        t.StepSeconds(2.0f);
        // The list is cumulative and copied after each round: it grows to two, four and then five
        // entries, the last round adding only its video.
        afterEachSkip.push_back(t.sdk().shownAdverts);
        // The interstitial is closed before the next round, so no advert is still open when skip
        // is pressed again.
        t.sdk().CloseInterstitial();
    }
    EXPECT_EQ(afterEachSkip[0], (std::vector<std::string>{"RV_SkipSegment", "Inter_SegmentFinished"}));
    EXPECT_EQ(afterEachSkip[1], (std::vector<std::string>{"RV_SkipSegment", "Inter_SegmentFinished", "RV_SkipSegment",
                                                          "Inter_SegmentFinished"}));
    EXPECT_EQ(afterEachSkip[2], (std::vector<std::string>{"RV_SkipSegment", "Inter_SegmentFinished", "RV_SkipSegment",
                                                          "Inter_SegmentFinished", "RV_SkipSegment"}))
        << "finishing the last segment shows none";
}

TEST(AdsController, TheStageEndInterstitialShowsAFifthOfASecondAfterTheNoticeThenReportsItsImpression) {
    AdsScene s;
    s.t.sdk().interstitialReady = true;
    TraceCapture trace;
    StagesController::LoadingMenuStarted.Raise();
    s.t.Step(12);  // 0.1875 s
    EXPECT_THAT(s.t.sdk().shownAdverts, IsEmpty());
    EXPECT_TRUE(s.ads.interstitialScheduled());
    s.t.Step();  // 0.203 s
    EXPECT_THAT(s.t.sdk().shownAdverts, ElementsAre("Inter_StageFinished"));
    // The flag covers only the wait: it is set by the notice and cleared once the advert has been
    // shown.
    EXPECT_FALSE(s.ads.interstitialScheduled());
    EXPECT_THAT(trace.Texts("AdsController"), ElementsAre("AdsController.InterstitialImpression(Inter_StageFinished)"));
    // The impression comes with the showing and the completion only with the close, however many
    // frames lie between them.
    s.t.Step(30);
    s.t.sdk().CloseInterstitial();
    EXPECT_THAT(trace.Texts("AdsController"), ElementsAre("AdsController.InterstitialImpression(Inter_StageFinished)",
                                                          "AdsController.InterstitialCompleted(Inter_StageFinished)"));
}

TEST(AdsController, ANoticeWithNoInterstitialReadySchedulesNothingEvenIfOneTurnsReadyAtOnce) {
    AdsScene s;
    TraceCapture trace;
    StagesController::LoadingMenuStarted.Raise();
    EXPECT_FALSE(s.ads.interstitialScheduled());
    s.t.StepSeconds(0.1f);
    // Readiness is judged when the notice comes. At 0.1 s the delay would still be running, so an
    // advert would appear here if the controller only looked at its end.
    s.t.sdk().interstitialReady = true;
    s.t.StepSeconds(1.0f);
    EXPECT_THAT(s.t.sdk().shownAdverts, IsEmpty());
    EXPECT_THAT(trace.Texts("AdsController"), IsEmpty());
}

TEST(AdsController, ARefusedInterstitialIsLoggedWithItsLocationAndRaisesNothing) {
    AdsScene s;
    s.t.sdk().interstitialReady = true;
    TraceCapture trace;
    engine::LogCapture log;
    StagesController::LoadingMenuStarted.Raise();
    // The advert was ready at the notice and is gone when the delay ends. The failure must stay
    // inside the controller: it is logged, the flag is cleared and no impression is raised.
    s.t.sdk().interstitialReady = false;  // the fake throws when asked to show
    s.t.StepSeconds(0.5f);
    // A later notice with nothing ready must also stay silent, with no event and nothing
    // scheduled.
    SegmentsController::SegmentsProgressChanged.Raise(1, 3);
    EXPECT_TRUE(log.Contains("Could not show AD of location: Inter_StageFinished"));
    EXPECT_THAT(trace.Texts("AdsController"), IsEmpty());
    EXPECT_FALSE(s.ads.interstitialScheduled());
}

TEST(AdsController, EachRewardedVideoIsApprovedOnlyWhenWatchedToTheEndAfterItsCompletion) {
    struct Case {
        RewardedVideoType type;
        const char* location;
        const char* approval;
    };
    // The locations and approvals are spelled out because they do not follow from the type's name:
    // GoldGift, for one, is approved by GiftOfGoldForAdApproved.
    const Case cases[] = {
        {RewardedVideoType::SkipSegment, "RV_SkipSegment", "AdsController.SkipSegmentForAdApproved"},
        {RewardedVideoType::GoldGift, "RV_GoldGift", "AdsController.GiftOfGoldForAdApproved"},
        {RewardedVideoType::MultiplyGold, "RV_GoldMultiply", "AdsController.MultiplyGoldForAdApproved"},
        {RewardedVideoType::CityComplete, "RV_CityComplete", "AdsController.CityCompletedAdApproved"},
        {RewardedVideoType::DistrictComplete, "RV_DistrictComplete", "AdsController.DistrictCompletedAdApproved"},
    };
    for (const Case& c : cases) {
        const std::string type(engine::EnumName(c.type));
        // A new scene for each type keeps its adverts and events apart from those of the type
        // before.
        AdsScene s;
        TraceCapture trace;
        s.ads.ShowRewardedVideo(c.type);  // nothing ready: dropped without a word
        EXPECT_THAT(s.t.sdk().shownAdverts, IsEmpty()) << type;

        s.t.sdk().rewardedVideoReady = true;
        s.ads.ShowRewardedVideo(c.type);
        EXPECT_THAT(s.t.sdk().shownAdverts, ElementsAre(c.location)) << type;
        s.t.sdk().CloseRewarded(false);  // closed early
        s.ads.ShowRewardedVideo(c.type);
        s.t.sdk().CloseRewarded(true);
        // There are two impressions but one completion: the video closed early adds nothing after
        // its impression. For the one watched to the end, the completion must come before the
        // approval.
        EXPECT_THAT(trace.Texts("AdsController"),
                    ElementsAre("AdsController.RewardedVideoImpression(" + type + ")",
                                "AdsController.RewardedVideoImpression(" + type + ")",
                                "AdsController.RewardedVideoCompleted(" + type + ")", std::string(c.approval) + "()"))
            << type;
    }
}

TEST(AdsController, TheSkipButtonsRequestGoesThroughTheVideo) {
    AdsScene s;
    s.t.sdk().rewardedVideoReady = true;
    TraceCapture trace;
    // The event is static, so the request can be raised without building the button.
    SkipSegmentButton::SkipSegmentForAdRequested.Raise();
    EXPECT_THAT(s.t.sdk().shownAdverts, ElementsAre("RV_SkipSegment"));
    // The longer filter leaves the video's own impression out, so the list is empty until the
    // approval itself.
    EXPECT_THAT(trace.Texts("AdsController.SkipSegmentForAdApproved"), IsEmpty()) << "not before the video ends";
    s.t.sdk().CloseRewarded(true);
    EXPECT_THAT(trace.Texts("AdsController.SkipSegmentForAdApproved"), ElementsAre("AdsController.SkipSegmentForAdApproved()"));
}

TEST(RateUsController, AsksAfterEveryFifthWonStageOnly) {
    struct Case {
        int stageId;
        bool success;
        bool asks;
    };
    // The ids count from zero, so the prompt belongs to ids where id + 1 divides by five: 4 is the
    // fifth stage and 14 the fifteenth. Id 4 appears twice to show that a loss does not ask. For
    // 2147483647 adding one would overflow an int, so the rule must hold without that sum.
    const Case cases[] = {{0, true, false}, {3, true, false}, {4, true, true}, {4, false, false},
                          {5, true, false}, {9, true, true},  {14, true, true}, {19, false, false},
                          // The stages a saturated save reaches: the 2147483645th asks, the last does not.
                          {2147483644, true, true}, {2147483647, true, false}};
    for (const Case& c : cases) {
        // A new scene for each case starts the prompt count at zero.
        TestScene t;
        t.Spawn<RateUsController>("RateUsController");
        StagesController::StageFinished.Raise(c.stageId, c.success);
        EXPECT_EQ(t.sdk().ratePrompts, c.asks ? 1 : 0) << c.stageId << " " << c.success;
    }
}

// A window with one offer under it, built as the scene's screens are.
struct Offer {
    explicit Offer(TestScene& t) {
        engine::Node& panel = t.scene().CreateNode("Panel");
        panel.AddComponent<engine::RectTransform>();
        panel.AddComponent<engine::CanvasGroup>();
        window = &panel.AddComponent<Window>([](Window& w) { w.skipAnimation = true; });
        engine::Node& offer = t.scene().CreateNode("Offer", &panel);
        offer.AddComponent<engine::RectTransform>();
        offer.AddComponent<engine::Image>();
        group = &offer.AddComponent<engine::CanvasGroup>();
        button = &offer.AddComponent<engine::Button>();
        // The button and the group get different types so that their lines in the trace can be
        // told apart.
        offer.AddComponent<RewardedVideoButton>([](RewardedVideoButton& b) { b.adType = RewardedVideoType::MultiplyGold; });
        offer.AddComponent<RewardedVideoCanvasGroup>([](RewardedVideoCanvasGroup& g) { g.adType = RewardedVideoType::GoldGift; });
        animation = &offer.AddComponent<RewardedButtonAnimation>();
    }
    Window* window = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Button* button = nullptr;
    RewardedButtonAnimation* animation = nullptr;
};

TEST(RewardedVideoOffers, AGroupStaysInvisibleUntilReadinessWasReportedAndChangesOnlyWhenItsWindowOpens) {
    TestScene t;
    Offer o(t);
    t.sdk().rewardedVideoReady = true;  // asked by the button, never announced to the group
    TraceCapture trace;
    o.window->Open();
    // The group goes by what was last announced, and nothing has been yet, while the button asks
    // the SDK at each opening. That is why the two disagree on the same offer.
    EXPECT_EQ(o.group->alpha, 0.0f);
    EXPECT_FALSE(o.group->interactable);
    EXPECT_FALSE(o.group->blocksRaycasts);
    EXPECT_TRUE(o.button->interactable);

    t.sdk().RewardedVideoAvailabilityChanged.Raise(true);
    EXPECT_EQ(o.group->alpha, 0.0f) << "no change while the window stays open";
    o.window->Close();
    // The flag now contradicts the last announcement, which turns the result round: the group
    // shows on the remembered true, and the button is disabled by the fresh false.
    t.sdk().rewardedVideoReady = false;
    o.window->Open();
    EXPECT_EQ(o.group->alpha, 1.0f);
    EXPECT_TRUE(o.group->interactable);
    EXPECT_TRUE(o.group->blocksRaycasts);
    EXPECT_FALSE(o.button->interactable);
    // The short filter matches both components, so the order within each opening is checked too:
    // the button reports before the group.
    EXPECT_THAT(trace.Texts("RewardedVideo"),
                ElementsAre("RewardedVideoButton.RewardedLocation(MultiplyGold, true)",
                            "RewardedVideoCanvasGroup.RewardedLocation(GoldGift, false)",
                            "RewardedVideoButton.RewardedLocation(MultiplyGold, false)",
                            "RewardedVideoCanvasGroup.RewardedLocation(GoldGift, true)"));
}

TEST(RewardedVideoOffers, TheAnimationPulsesTheNodeBetweenOneAndOnePointOhFiveTimesItsSize) {
    TestScene t(testing::ContentFolder(), kExactFrame);
    Offer o(t);
    // The starting values lie outside the expected range on the wrong sides, so the first frame
    // replaces both.
    float least = 2.0f;
    float most = 0.0f;
    // 128 frames of 1/64 s cover two seconds of the pulse.
    for (int i = 0; i < 128; ++i) {
        t.Step();
        const float scale = o.animation->node().localScale().x;
        EXPECT_EQ(o.animation->node().localScale().y, scale);
        least = std::min(least, scale);
        most = std::max(most, scale);
    }
    // The scale is only seen once a frame and may miss the exact turning points, hence the
    // tolerance of 0.002.
    EXPECT_NEAR(least, 1.0f, 0.002f);
    EXPECT_NEAR(most, 1.05f, 0.002f);
}

}  // namespace
}  // namespace wirecity
