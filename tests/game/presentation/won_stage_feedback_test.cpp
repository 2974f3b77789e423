// What a player hears and feels through a won stage of the real main scene, played by autoplay.
#include <algorithm>
#include <cmath>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "game/levels/autoplay.h"
#include "game/neons/neon_sign_flat_animation_controller.h"
#include "game/platform/haptics.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;

// Keeps each pattern with the game time it came at, and its name among what else was heard.
struct TimedHaptics final : Haptics {
    explicit TimedHaptics(std::vector<std::pair<float, std::string>>& feedback) : _feedback(feedback) {}
    std::vector<std::pair<float, HapticPattern>> played;
    bool IsSupported() const override { return true; }
    void Play(HapticPattern pattern) override {
        played.emplace_back(engine::Time::time, pattern);
        _feedback.emplace_back(engine::Time::time, engine::EnumName(pattern));
    }

private:
    std::vector<std::pair<float, std::string>>& _feedback;
};

TEST(WonStageFeedback, EveryMoveSoundsAndVibratesInOrderAndTheSignLightsUpOnTheBeat) {
    TestScene t(testing::ContentFolder(), 1.0f / 64.0f);
    std::vector<std::pair<float, std::string>> feedback;
    TimedHaptics haptics(feedback);
    t.appContainer().Register<Haptics>(haptics);
    t.store().SetInt("HapticsEnabled", 1);
    t.audio().onPlay = [&](const engine::AudioClip& clip, engine::AudioBus, float, bool) {
        feedback.emplace_back(engine::Time::time, clip.resourcePath().substr(6));
    };
    int runningLightSteps = 0;
    struct StepCounter {
        int* steps;
        void On() { ++*steps; }
    } counter{&runningLightSteps};
    NeonSignFlatAnimationController::AnimationProgressed.Subscribe<&StepCounter::On>(&counter);
    engine::Scene* current = nullptr;
    Autoplay autoplay(true, 1, [](int) {}, [&] { return current; });
    t.scenes().LoadNow("Main");
    current = &t.scene();
    float wonAt = -1.0f;
    float musicAfterWin = 0.0f;
    auto* music = t.scene().Find("Main/Controllers/MusicController")->GetComponent<engine::AudioSource>();
    for (int i = 0; i < 64 * 30 && (wonAt < 0.0f || engine::Time::time < wonAt + 6.0f); ++i) {
        autoplay.Tick(t.frameTime());
        t.Step();
        if (wonAt < 0.0f && autoplay.stagesWon() == 1) wonAt = engine::Time::time;
        if (wonAt >= 0.0f && engine::Time::time < wonAt + 1.0f) musicAfterWin = music->volume;
    }
    NeonSignFlatAnimationController::AnimationProgressed.Unsubscribe<&StepCounter::On>(&counter);
    ASSERT_GE(wonAt, 0.0f) << "the first stage was not won";
    std::vector<std::string> untilWin;
    std::vector<float> sparks, taps;
    for (const auto& [time, name] : feedback) {
        if (time <= wonAt) untilWin.push_back(name);
        else if (name == "neon_particles") sparks.push_back(time - wonAt);
        else if (name == "LightImpact") taps.push_back(time - wonAt);
        else ADD_FAILURE() << name << " after the win";
    }
    EXPECT_THAT(untilWin, ElementsAre("theme",
                                      "MediumImpact",  // the cable's own end plugs itself in as the board appears
                                      "LightImpact",   // the player picks up the free tip
                                      "MediumImpact", "cable_connected", "power_box_turned_on",
                                      "segment_finished", "Success",
                                      "stage_success"));
    EXPECT_FLOAT_EQ(musicAfterWin, 0.2f) << "the music dips under the win";
    // The sign's first taps fall 0.6 s apart from the win, within a frame.
    for (int beat = 1; beat <= 5; ++beat) {
        const bool tapped = std::any_of(taps.begin(), taps.end(), [&](float at) { return std::abs(at - 0.6f * float(beat)) <= 1.0f / 64.0f; });
        EXPECT_TRUE(tapped) << "no tap on beat " << beat;
    }
    // The running light taps at its steps too, where the haptic interval lets it.
    EXPECT_GT(runningLightSteps, 0);
    EXPECT_GT(taps.size(), 5u);
    EXPECT_LE(taps.size(), 5u + size_t(runningLightSteps));
    // The sign's sparks sound 1 to 2 s after the win and again 2 to 3 s later.
    ASSERT_GE(sparks.size(), 2u);
    EXPECT_GE(sparks[0], 1.0f);
    EXPECT_LE(sparks[0], 2.0f + 1.0f / 64.0f);
    EXPECT_GE(sparks[1] - sparks[0], 2.0f);
    EXPECT_LE(sparks[1] - sparks[0], 3.0f + 1.0f / 64.0f);
}

}  // namespace
}  // namespace wirecity
