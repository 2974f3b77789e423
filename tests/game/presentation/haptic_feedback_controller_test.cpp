/*
 * Checks which vibrations game events cause, when they are held back, and how the saved switch and
 * an advert's pause silence them. A fixture builds the controller with a vibrator that records
 * what it is asked to play, and the tests raise the game's static events, step the scene and
 * compare the recorded list. Time moves only with the steps, mostly 1/64 s each, so intervals and
 * delays are counted in whole frames.
 */
#include "game/presentation/haptic_feedback_controller.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/input/input_controller.h"
#include "game/neons/neon_sign_flat_animation_controller.h"
#include "game/ui/haptics_buttons.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;

using testing::kFrame;
using P = HapticPattern;

// The haptics controller with the game's config (or one a test changes), a recording vibrator,
// the switch on the settings screen and a button that taps back.
struct Vibration {
    // The saved switch, the device's support and any config change are settled before the
    // controller is spawned, so it starts out with them. A negative saved value leaves the key out
    // of the store, as on a first run.
    explicit Vibration(int saved = 1, bool supported = true, float frameTime = kFrame,
                       std::function<void(HapticFeedbackConfig&)> change = {})
        : scene(testing::ContentFolder(), frameTime) {
        haptics.supported = supported;
        if (saved >= 0) scene.store().SetInt("HapticsEnabled", saved);
        config = scene.resources().Load<HapticFeedbackConfig>("configs/haptic_feedback");
        if (change) change(config);
        scene.appContainer().Register(config);
        scene.appContainer().Register<Haptics>(haptics);
        controller = &scene.Spawn<HapticFeedbackController>("HapticFeedbackController");
        engine::Node& node = scene.scene().CreateNode("HapticsToggle");
        toggle = &node.AddComponent<engine::Button>();
        icon = &node.AddComponent<engine::Image>();
        node.AddComponent<ToggleHapticsButton>([this](ToggleHapticsButton& t) {
            t.pictures.iconImage = icon;
            t.pictures.iconActiveSprite = "on.png";
            t.pictures.iconInactiveSprite = "off.png";
        });
        engine::Node& tap = scene.scene().CreateNode("Button");
        button = &tap.AddComponent<engine::Button>();
        // The tapping component sits on this button and not on the switch, so clicking the switch
        // adds nothing to the recorded list.
        tap.AddComponent<HapticFeedbackButton>();
        scene.Step();
    }

    TestScene scene;
    RecordingHaptics haptics;
    HapticFeedbackConfig config;
    HapticFeedbackController* controller = nullptr;
    engine::Button* toggle = nullptr;
    engine::Image* icon = nullptr;
    engine::Button* button = nullptr;
};

TEST(HapticFeedbackController, AttachesATenthOfASecondApartGiveOneImpactAndAFinishedSegmentStillVibrates) {
    Vibration v;
    AttachementPoint::Attached.Raise(nullptr);
    // Half of the 0.2 s interval, so the second attach is dropped. The segment's Success comes at
    // the same moment and still plays, because it is forced.
    v.scene.StepSeconds(0.1f);
    AttachementPoint::Attached.Raise(nullptr);
    SegmentsController::SegmentFinished.Raise(nullptr, 0);
    EXPECT_THAT(v.haptics.played, ElementsAre(P::MediumImpact, P::Success));
}

TEST(HapticFeedbackController, UnforcedPatternsWaitOutTheIntervalWhichForcedOnesRestart) {
    Vibration v;
    v.button->Click();  // forced
    v.scene.Step(12);   // 0.1875 s: inside the 0.2 s interval
    InputController::CablePickedUp.Raise(nullptr);
    v.scene.Step(1);  // 0.203 s
    InputController::CablePickedUp.Raise(nullptr);
    // No time has passed since the pickup's impact, so this adds nothing to the list.
    AttachementPoint::Detached.Raise(nullptr);
    // 13 frames are 0.203 s, so the interval is over before the stage is lost.
    v.scene.Step(13);
    StagesController::StageFinished.Raise(0, false);
    EXPECT_THAT(v.haptics.played, ElementsAre(P::Selection, P::LightImpact, P::Failure));
}

// The frames at which light impacts fall after a win at frame 0.
std::vector<int> ImpactFrames(Vibration& v, int frames) {
    std::vector<int> at;
    StagesController::StageFinished.Raise(0, true);
    for (int f = 1; f <= frames; ++f) {
        // Taken anew before the step, so that just this frame's additions are looked at.
        const size_t before = v.haptics.played.size();
        v.scene.Step();
        for (size_t i = before; i < v.haptics.played.size(); ++i) {
            EXPECT_EQ(v.haptics.played[i], P::LightImpact);
            at.push_back(f);
        }
    }
    return at;
}

TEST(HapticFeedbackController, EveryStepOfASignsRunningLightTapsUnlessItFallsInsideTheInterval) {
    Vibration v;
    NeonSignFlatAnimationController::AnimationProgressed.Raise();
    v.scene.StepSeconds(0.328125f);  // 21 frames, a step of the running light
    NeonSignFlatAnimationController::AnimationProgressed.Raise();
    AttachementPoint::Attached.Raise(nullptr);  // 0 s after the tap: dropped
    v.scene.Step(12);                           // 0.1875 s
    // The third step of the light comes 12 frames after the second one's tap and is dropped too.
    // The two light impacts expected below are those of the first two steps.
    NeonSignFlatAnimationController::AnimationProgressed.Raise();
    SegmentsController::SegmentFinished.Raise(nullptr, 0);  // forced
    EXPECT_THAT(v.haptics.played, ElementsAre(P::LightImpact, P::LightImpact, P::Success));
}

TEST(HapticFeedbackController, AWonStageTapsTheSignsLightUpAtItsDelaysSinceTheWin) {
    Vibration v(1, true, kFrame, [](HapticFeedbackConfig& c) { c.neonInitialLightUpHapticDelays = {0.2f, 0.5f, 0.9f}; });
    // 0.2, 0.5 and 0.9 s are first reached after 13, 32 and 58 frames of 1/64 s.
    EXPECT_THAT(ImpactFrames(v, 128), ElementsAre(13, 32, 58));
}

TEST(HapticFeedbackController, ALongFrameCrossingTwoDelaysTapsOnceAndTheNextFrameTapsAgain) {
    // The first frame ends at 0.4 s, past both 0.2 and 0.3, but gives one tap. The delay left over
    // is served at 0.8 s and the last one, 0.9, at 1.2 s. Frames of 0.4 s are longer than the
    // interval, so it holds none of them back.
    Vibration v(1, true, 0.4f, [](HapticFeedbackConfig& c) { c.neonInitialLightUpHapticDelays = {0.2f, 0.3f, 0.9f}; });
    EXPECT_THAT(ImpactFrames(v, 5), ElementsAre(1, 2, 3));
}

TEST(HapticFeedbackController, TheGamesOwnLightUpFollowsTheBeatOfTheMusic) {
    Vibration v;
    // 0.6 s apart, a beat of the theme's 100 a minute.
    EXPECT_THAT(ImpactFrames(v, 256), ElementsAre(39, 77, 116, 154, 192));
}

TEST(HapticFeedbackController, NothingVibratesWhileTheSdkHasPausedGameAudioForcedPatternsIncluded) {
    Vibration v;
    v.scene.sdk().PauseGameAudioRequested.Raise(true);
    v.button->Click();
    SegmentsController::SegmentFinished.Raise(nullptr, 0);
    StagesController::StageFinished.Raise(0, false);
    AttachementPoint::Attached.Raise(nullptr);
    // Long enough for the game's own light-up to run through. The single Selection expected at the
    // end also shows that nothing from the pause was kept for later.
    v.scene.StepSeconds(4.0f);
    EXPECT_TRUE(v.haptics.played.empty());
    v.scene.sdk().PauseGameAudioRequested.Raise(false);
    v.button->Click();
    EXPECT_THAT(v.haptics.played, ElementsAre(P::Selection));
}

TEST(HapticFeedbackController, SwitchedOffAWonStageRunsItsSequenceSilentlyAndEndsIt) {
    Vibration v;
    v.toggle->Click();
    EXPECT_EQ(v.scene.store().GetInt("HapticsEnabled", -1), 0);
    EXPECT_EQ(v.icon->sprite, "off.png");
    // Four seconds cover the whole sequence, whose last tap would fall at 3.0 s. It has to use up
    // its time while silent, or the rest would be felt once the switch is back on.
    EXPECT_THAT(ImpactFrames(v, 64 * 4), ElementsAre());
    v.toggle->Click();
    v.scene.StepSeconds(2.0f);
    EXPECT_TRUE(v.haptics.played.empty()) << "the sequence ran out while switched off";
    AttachementPoint::Attached.Raise(nullptr);
    EXPECT_THAT(v.haptics.played, ElementsAre(P::MediumImpact));
}

TEST(HapticFeedbackController, ALostStageLeavesARunningLightUpSequenceAlone) {
    Vibration v(1, true, kFrame, [](HapticFeedbackConfig& c) { c.neonInitialLightUpHapticDelays = {0.5f, 1.0f}; });
    StagesController::StageFinished.Raise(0, true);
    v.scene.StepSeconds(0.75f);
    StagesController::StageFinished.Raise(1, false);
    // The second delay is reached at 1.0 s, 0.25 s after the Failure, so the interval does not
    // swallow it. Had the loss ended or restarted the sequence, the last impact would be missing
    // or another would be in its place.
    v.scene.StepSeconds(1.0f);
    EXPECT_THAT(v.haptics.played, ElementsAre(P::LightImpact, P::Failure, P::LightImpact));
}

TEST(ToggleHapticsButton, TheSwitchShowsWhatThePlayerFeels) {
    // With nothing saved, the device's support decides. A saved value overrules it, and just 1
    // counts as on, so 3 is off and {1, false} shows the switch on although nothing can be felt.
    const struct {
        int saved;  // -1: nothing saved
        bool supported;
        bool on;
    } cases[] = {
        {-1, true, true}, {-1, false, false}, {1, true, true}, {1, false, true}, {0, true, false}, {3, true, false},
    };
    for (const auto& c : cases) {
        Vibration v(c.saved, c.supported);
        EXPECT_EQ(v.icon->sprite, c.on ? "on.png" : "off.png") << c.saved << " " << c.supported;
        EXPECT_EQ(v.controller->currentlyActive(), c.on) << c.saved << " " << c.supported;
        v.button->Click();
        EXPECT_EQ(v.haptics.played.size(), c.on && c.supported ? 1u : 0u);
        v.toggle->Click();
        // The toggle writes 0 or 1 whatever was stored before: a saved 3 reads as off and so
        // becomes 1.
        EXPECT_EQ(v.scene.store().GetInt("HapticsEnabled", -1), c.on ? 0 : 1);
        EXPECT_EQ(v.controller->currentlyActive(), !c.on);
    }
}

}  // namespace
}  // namespace wirecity
