#include "game/platform/haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace wirecity {
namespace {

using P = HapticPattern;

TEST(Haptics, EveryPatternIsARumbleOfItsOwnAndImpactsGrowInWeight) {
    const P patterns[] = {P::Selection, P::Success, P::Warning, P::Failure, P::LightImpact, P::MediumImpact, P::HeavyImpact};
    for (P a : patterns) {
        const Rumble ra = RumbleOf(a);
        EXPECT_GT(ra.milliseconds, 0u) << engine::EnumName(a);
        EXPECT_GT(std::max(ra.low, ra.high), 0.0f);
        EXPECT_LE(std::max(ra.low, ra.high), 1.0f);
        for (P b : patterns) {
            const Rumble rb = RumbleOf(b);
            if (a == b) continue;
            EXPECT_FALSE(ra.low == rb.low && ra.high == rb.high && ra.milliseconds == rb.milliseconds);
        }
    }
    const Rumble light = RumbleOf(P::LightImpact), medium = RumbleOf(P::MediumImpact), heavy = RumbleOf(P::HeavyImpact);
    EXPECT_LT(light.low, medium.low);
    EXPECT_LT(medium.low, heavy.low);
    EXPECT_LT(light.milliseconds, medium.milliseconds);
    EXPECT_LT(medium.milliseconds, heavy.milliseconds);
    EXPECT_EQ(RumbleOf(P::None).milliseconds, 0u);
}

TEST(SdlHaptics, WithoutAControllerOrVibratorItSaysSoOnceAndPlaysNothing) {
    engine::LogCapture log;
    SdlHaptics haptics;
    EXPECT_FALSE(haptics.IsSupported()) << "closed";
    haptics.Play(P::HeavyImpact);
    haptics.Open();
    if (haptics.IsSupported()) GTEST_SKIP() << "this machine has a rumbling device";
    for (int i = 0; i < 20; ++i) haptics.Play(P::Success);
    haptics.Close();
    haptics.Play(P::Failure);
    int lines = 0;
    for (const std::string& line : log.lines) lines += line.rfind("Haptics: ", 0) == 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("Haptics: no controller or vibrator; playing without vibration") ||
                log.Contains("Haptics: unavailable ("));
}

// A game controller made of software: SDL reaches it as it would a real one.
struct VirtualController {
    std::vector<std::pair<Uint16, Uint16>> rumbles;
    int index = -1;

    VirtualController() {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualController*>(self)->rumbles.emplace_back(low, high);
            return 0;
        };
        index = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualController() {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

TEST(SdlHaptics, RumblesAGameControllerWithEachPatternsOwnStrengths) {
    VirtualController pad;
    if (pad.index < 0) GTEST_SKIP() << "SDL cannot make a virtual controller here: " << SDL_GetError();
    engine::LogCapture log;
    SdlHaptics haptics;
    haptics.Open();
    ASSERT_TRUE(haptics.IsSupported());
    EXPECT_TRUE(log.Contains("Haptics: rumble on "));
    haptics.Play(P::HeavyImpact);
    haptics.Play(P::None);
    haptics.Play(P::Selection);
    const Rumble heavy = RumbleOf(P::HeavyImpact), selection = RumbleOf(P::Selection);
    ASSERT_EQ(pad.rumbles.size(), 2u);
    EXPECT_EQ(pad.rumbles[0], std::make_pair(Uint16(heavy.low * 0xFFFF), Uint16(heavy.high * 0xFFFF)));
    EXPECT_EQ(pad.rumbles[1], std::make_pair(Uint16(selection.low * 0xFFFF), Uint16(selection.high * 0xFFFF)));
    haptics.Close();
    EXPECT_FALSE(haptics.IsSupported());
}

TEST(SdlHaptics, FindsAControllerPluggedInLaterAndLetsGoOfOnePulledOut) {
    engine::LogCapture log;
    SdlHaptics haptics;
    haptics.Open();
    if (haptics.IsSupported()) GTEST_SKIP() << "this machine has a rumbling device";
    {
        VirtualController pad;
        if (pad.index < 0) GTEST_SKIP() << "SDL cannot make a virtual controller here: " << SDL_GetError();
        haptics.Play(P::Success);
        EXPECT_TRUE(haptics.IsSupported());
        EXPECT_EQ(pad.rumbles.size(), 1u);
    }
    SDL_PumpEvents();
    haptics.Play(P::Failure);
    EXPECT_FALSE(haptics.IsSupported());
}

TEST(RecordingHaptics, KeepsWhatWouldVibrateOnlyWhereTheDeviceCan) {
    RecordingHaptics haptics;
    haptics.Play(P::Selection);
    haptics.Play(P::None);
    haptics.supported = false;
    haptics.Play(P::Failure);
    EXPECT_EQ(haptics.played, std::vector<P>{P::Selection});
}

}  // namespace
}  // namespace wirecity
