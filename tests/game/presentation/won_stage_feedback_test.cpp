// What a player hears and feels through a won stage of the real main scene, played by autoplay.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "game/levels/autoplay.h"
#include "game/platform/haptics.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;

// Keeps each pattern with the game time it came at, and its name among what else was heard.
struct TimedHaptics final : Haptics {
    explicit TimedHaptics(std::vector<std::string>& feedback) : _feedback(feedback) {}
    std::vector<std::pair<float, HapticPattern>> played;
    bool IsSupported() const override { return true; }
    void Play(HapticPattern pattern) override {
        played.emplace_back(engine::Time::time, pattern);
        _feedback.emplace_back(engine::EnumName(pattern));
    }

private:
    std::vector<std::string>& _feedback;
};

TEST(WonStageFeedback, EveryMoveSoundsAndVibratesInOrderAndTheSignLightsUpOnTheBeat) {
    TestScene t(testing::ContentFolder(), 1.0f / 64.0f);
    std::vector<std::string> feedback;
    TimedHaptics haptics(feedback);
    t.appContainer().Register<Haptics>(haptics);
    t.store().SetInt("HapticsEnabled", 1);
    t.audio().onPlay = [&](const engine::AudioClip& clip, engine::AudioBus, float, bool) {
        feedback.push_back(clip.resourcePath().substr(6));
    };
    engine::Scene* current = nullptr;
    Autoplay autoplay(true, 1, [](int) {}, [&] { return current; });
    t.scenes().LoadNow("Main");
    current = &t.scene();
    float wonAt = -1.0f;
    float musicAfterWin = 0.0f;
    auto* music = t.scene().Find("Main/Controllers/MusicController")->GetComponent<engine::AudioSource>();
    for (int i = 0; i < 64 * 30 && (wonAt < 0.0f || engine::Time::time < wonAt + 4.0f); ++i) {
        autoplay.Tick(t.frameTime());
        t.Step();
        if (wonAt < 0.0f && autoplay.stagesWon() == 1) wonAt = engine::Time::time;
        if (wonAt >= 0.0f && engine::Time::time < wonAt + 1.0f) musicAfterWin = music->volume;
    }
    ASSERT_GE(wonAt, 0.0f) << "the first stage was not won";
    EXPECT_THAT(feedback, ElementsAre("theme",
                                      "MediumImpact",  // the cable's own end plugs itself in as the board appears
                                      "LightImpact",   // the player picks up the free tip
                                      "MediumImpact", "cable_connected", "power_box_turned_on",
                                      "segment_finished", "Success",
                                      "stage_success",
                                      "LightImpact", "LightImpact", "LightImpact", "LightImpact", "LightImpact"));
    EXPECT_FLOAT_EQ(musicAfterWin, 0.2f) << "the music dips under the win";
    // The sign's taps fall 0.6 s apart from the win, within a frame.
    std::vector<float> after;
    for (const auto& [time, pattern] : haptics.played) {
        if (time > wonAt) after.push_back(time - wonAt);
    }
    ASSERT_EQ(after.size(), 5u);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], 0.6f * float(i + 1), 1.0f / 64.0f) << i;
}

}  // namespace
}  // namespace wirecity
