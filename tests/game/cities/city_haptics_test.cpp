// The city's completions vibrate through the interval; its fireworks wait their turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/cities/cities_controller.h"
#include "game/cities/city_particles.h"
#include "game/platform/haptics.h"
#include "game/presentation/haptic_feedback_controller.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using P = HapticPattern;

TEST(CityHaptics, CompletionsForceTheirPatternAndFireworksKeepTheInterval) {
    testing::TestScene scene(testing::ContentFolder(), 1.0f / 64.0f);
    RecordingHaptics haptics;
    scene.store().SetInt("HapticsEnabled", 1);
    auto& config = scene.resources().Load<HapticFeedbackConfig>("configs/haptic_feedback");
    // The configuration and the recorder are registered before the controller is spawned, and one
    // step is run before the first event, so that the controller has started and can hear it.
    scene.appContainer().Register(config);
    scene.appContainer().Register<Haptics>(haptics);
    scene.Spawn<HapticFeedbackController>("HapticFeedbackController");
    scene.Step();
    CitiesController::ParcelComplete.Raise(nullptr);
    CityFinishedParticleSystem::Fired.Raise();  // inside the interval: skipped
    CitiesController::CityComplete.Raise(1);    // forced through it
    scene.StepSeconds(1.0f);
    CityFinishedParticleSystem::Fired.Raise();
    // Four events leave three patterns: the fireworks raised right after the parcel's completion
    // are missing, and the same event one second later is played.
    EXPECT_THAT(haptics.played, ElementsAre(config.districtFinished, config.cityFinished, config.cityParticlesFired));
}

}  // namespace
}  // namespace wirecity
