/*
 * Checks that Rumble finds a controller and drives its motors, using SDL's virtual joystick in
 * place of hardware. VirtualController attaches a pad whose callback records the two strengths of
 * a rumble, and the tests compare that record with what they gave Play. The pad is there before
 * Open in one test and comes and goes after it in the other.
 */
#include "engine/input/rumble.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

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
        // SDL hands this address back to the callback, so the object has to stay where it is while
        // the pad is attached.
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

TEST(Rumble, RunsAGameControllersMotorsAtTheStrengthsAskedFor) {
    VirtualController pad;
    if (pad.index < 0) GTEST_SKIP() << "SDL cannot make a virtual controller here: " << SDL_GetError();
    LogCapture log;
    Rumble rumble;
    rumble.Open();
    ASSERT_TRUE(rumble.Poll());
    EXPECT_TRUE(log.Contains("Haptics: rumble on "));
    rumble.Play(0.65f, 0.8f, 50);
    rumble.Play(0.0f, 0.25f, 12);
    ASSERT_EQ(pad.rumbles.size(), 2u);
    // Strengths scale to 16 bits and the fraction is cut off: 0.65 gives 42597 and 0.8 gives
    // 52428.
    EXPECT_EQ(pad.rumbles[0], std::make_pair(Uint16(0.65f * 0xFFFF), Uint16(0.8f * 0xFFFF)));
    EXPECT_EQ(pad.rumbles[1], std::make_pair(Uint16(0), Uint16(0.25f * 0xFFFF)));
    rumble.Close();
    EXPECT_FALSE(rumble.IsSupported());
}

TEST(Rumble, FindsAControllerPluggedInLaterAndLetsGoOfOnePulledOut) {
    LogCapture log;
    Rumble rumble;
    rumble.Open();
    // Another rumbling device would keep the last Poll true after the pad has gone.
    if (rumble.IsSupported()) GTEST_SKIP() << "this machine has a rumbling device";
    {
        VirtualController pad;
        if (pad.index < 0) GTEST_SKIP() << "SDL cannot make a virtual controller here: " << SDL_GetError();
        EXPECT_TRUE(rumble.Poll());
        rumble.Play(0.3f, 0.6f, 120);
        EXPECT_EQ(pad.rumbles.size(), 1u);
    }
    SDL_PumpEvents();
    EXPECT_FALSE(rumble.Poll());
}

}  // namespace
}  // namespace engine
