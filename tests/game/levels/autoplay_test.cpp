// The autoplay in the game's main scene, played frame by frame as the application runs it.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/levels/autoplay.h"
#include "game/input/input_controller.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::Contains;
using ::testing::Not;
using testing::TestScene;
using testing::TraceCapture;

// Pulls the cable's other tip out of its socket as the player picks the cable up, as a fast
// drag that overstretches it would.
struct PullOutOnPickUp {
    int pulled = 0;

    PullOutOnPickUp() { InputController::CablePickedUp.Subscribe<&PullOutOnPickUp::OnPickedUp>(this); }
    ~PullOutOnPickUp() { InputController::CablePickedUp.Unsubscribe<&PullOutOnPickUp::OnPickedUp>(this); }

    void OnPickedUp(CableTipView* tip) {
        if (pulled > 0) return;
        ++pulled;
        tip->node().parent()->Find("TipStart/Point")->GetComponent<AttachementPoint>()->ForceDetach();
    }
};

TEST(Autoplay, ABoardLeftUnfinishedByACableComingOutIsResetAndPlayedAgain) {
    TraceCapture trace;
    TestScene t;
    PullOutOnPickUp pull;
    engine::Scene* current = nullptr;
    Autoplay autoplay(true, std::nullopt, [](int) {}, [&] { return current; });
    t.scenes().LoadNow("Main");
    current = &t.scene();
    const auto frame = [&] {
        autoplay.Tick(t.frameTime());
        t.Step();
    };
    for (int i = 0; i < 60 * 20 && autoplay.stagesWon() == 0; ++i) frame();

    EXPECT_EQ(pull.pulled, 1);
    EXPECT_EQ(autoplay.stagesWon(), 1);
    const auto texts = trace.Texts();
    EXPECT_THAT(texts, Contains("ResetSegmentButton.ResetSegmentRequested()"));
    EXPECT_THAT(texts, Contains("StagesController.StageFinished(0, true)"));
}

// Loses the stage as the player picks a cable up, as a laser cutting it would, the first
// `losses` times.
struct LoseOnPickUp {
    int losses;
    int lost = 0;

    explicit LoseOnPickUp(int times) : losses(times) {
        InputController::CablePickedUp.Subscribe<&LoseOnPickUp::OnPickedUp>(this);
    }
    ~LoseOnPickUp() { InputController::CablePickedUp.Unsubscribe<&LoseOnPickUp::OnPickedUp>(this); }

    void OnPickedUp(CableTipView*) {
        if (lost >= losses) return;
        ++lost;
        LaserObstaclesController::StageFailRequested.Raise();
    }
};

TEST(Autoplay, ALostStageIsRestartedFromTheFailureScreenAndOneLostEveryTimeIsGivenUp) {
    struct Case {
        int losses;
        int won;
        std::optional<int> status;
    };
    for (const Case c : {Case{1, 1, std::nullopt}, Case{100, 0, Autoplay::kGaveUpStatus}}) {
        SCOPED_TRACE(c.losses);
        TraceCapture trace;
        TestScene t;
        LoseOnPickUp lose(c.losses);
        engine::Scene* current = nullptr;
        std::optional<int> status;
        Autoplay autoplay(true, std::nullopt, [&](int s) { status = s; }, [&] { return current; });
        t.scenes().LoadNow("Main");
        current = &t.scene();
        for (int i = 0; i < 60 * 40 && autoplay.stagesWon() == 0 && !status; ++i) {
            autoplay.Tick(t.frameTime());
            t.Step();
        }

        EXPECT_EQ(autoplay.stagesWon(), c.won);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(lose.lost, std::min(c.losses, 4));
        EXPECT_EQ(t.store().GetInt("Stage", 0), c.won);
        const auto texts = trace.Texts();
        EXPECT_THAT(texts, Contains("StagesController.StageFinished(0, false)"));
        EXPECT_THAT(texts, Contains("RestartSegmentAfterFailButton.RestartRequested()"));
        // The lost stage is never left for the next one.
        EXPECT_THAT(texts, Not(Contains("ContinueButton.RequestNextStage()")));
    }
}

}  // namespace
}  // namespace wirecity
