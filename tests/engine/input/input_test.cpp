/*
 * Checks how injected and SDL events become the pointer, key, text and gyroscope state that a
 * frame reads. Events are handed in first and show only after the next BeginFrame, which also
 * moves phases on: Began turns to Held, Ended to None. Input and Screen are static, so their state
 * is shared by the tests and the fixture resets it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/app/screen.h"
#include "engine/input/input.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Events or held keys left by an earlier test would otherwise show up in this one.
        Input::Reset();
        Screen::Reset();
    }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, PointerGoesThroughBeganHeldEndedAndNone) {
    Input::InjectPointer(PointerPhase::Began, {10, 20});
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Began);
    EXPECT_EQ(Input::pointerPosition(), Vec2(10, 20));
    EXPECT_TRUE(Input::pointerDown());

    // No event came in, so the frame change alone turns Began into Held.
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Held);

    Input::InjectPointer(PointerPhase::Held, {30, 40});
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Held);
    EXPECT_EQ(Input::pointerPosition(), Vec2(30, 40));

    Input::InjectPointer(PointerPhase::Ended, {35, 45});
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Ended);
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), Vec2(35, 45));

    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::None);
}

TEST_F(InputTest, TapWithinOneFrameIsSeenAsBeganThenEnded) {
    // Three events arrive before a single frame, but a frame takes only one phase change. They
    // come out over three frames, and the fourth, with nothing left waiting, reads Held. Taking
    // only the latest event would lose the tap.
    Input::InjectPointer(PointerPhase::Began, {1, 1});
    Input::InjectPointer(PointerPhase::Ended, {1, 1});
    Input::InjectPointer(PointerPhase::Began, {5, 5});
    const PointerPhase expected[] = {PointerPhase::Began, PointerPhase::Ended, PointerPhase::Began, PointerPhase::Held};
    for (PointerPhase phase : expected) {
        Input::BeginFrame();
        EXPECT_EQ(Input::pointerPhase(), phase);
    }
    EXPECT_EQ(Input::pointerPosition(), Vec2(5, 5));
}

TEST_F(InputTest, KeysArePressedHeldAndReleased) {
    Input::InjectKey(KeyCode::Back, true);
    Input::BeginFrame();
    // Back and Escape share the code 27, so the injected Back is found by number.
    EXPECT_TRUE(Input::KeyDown(27));
    EXPECT_TRUE(Input::Key(27));
    EXPECT_FALSE(Input::KeyDown('a'));

    // KeyDown holds only for the frame of the press, while Key stays true until the release.
    Input::BeginFrame();
    EXPECT_FALSE(Input::KeyDown(27));
    EXPECT_TRUE(Input::Key(27));

    Input::InjectKey(KeyCode::Back, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::KeyUp(27));
    EXPECT_FALSE(Input::Key(27));
}

// SDL reports window positions from the top left; the pointer counts from the bottom left.
TEST_F(InputTest, SdlEventsFeedThePointerKeysAndText) {
    // The height is needed to flip y: a click 50 from the top of a 600 high window is 600 - 50 =
    // 550 from the bottom.
    Screen::Set(800, 600);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    EXPECT_TRUE(Input::HandleEvent(e));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(Input::HandleEvent(key));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "\xd0\x96", sizeof(text.text.text));
    EXPECT_TRUE(Input::HandleEvent(text));

    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    // False tells the caller that the event was not used; only the left button drives the pointer.
    EXPECT_FALSE(Input::HandleEvent(right));

    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Began);
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 550));
    EXPECT_TRUE(Input::KeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::typedText(), "\xd0\x96");

    Input::BeginFrame();
    EXPECT_EQ(Input::typedText(), "");
}

TEST_F(InputTest, OnlyTheFirstTouchIsTracked) {
    // SDL gives touch positions as fractions of the window, so x is 0.5 * 1000 = 500 and the
    // flipped y is (1 - 0.25) * 2000 = 1500.
    Screen::Set(1000, 2000);
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    EXPECT_TRUE(Input::HandleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)));
    // Finger 8 lands while finger 7 is down and is turned away. Its lift must be ignored too, or
    // it would end the touch of finger 7.
    EXPECT_FALSE(Input::HandleEvent(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));
    EXPECT_FALSE(Input::HandleEvent(finger(SDL_FINGERUP, 8, 0.1f, 0.1f)));
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Began);
    EXPECT_EQ(Input::pointerPosition(), Vec2(500, 1500));

    EXPECT_TRUE(Input::HandleEvent(finger(SDL_FINGERUP, 7, 0.5f, 0.5f)));
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Ended);
}

TEST_F(InputTest, GyroscopeIsAbsentUntilOneReports) {
    EXPECT_FALSE(Input::gyroscope().has_value());
    // A reading, like other input, is looked at only after BeginFrame. Injecting nullopt takes the
    // sensor away again, so callers have to check for a value each time.
    Input::InjectGyroscope(Vec3(0.1f, -0.2f, 0.0f));
    Input::BeginFrame();
    ASSERT_TRUE(Input::gyroscope().has_value());
    EXPECT_FLOAT_EQ(Input::gyroscope()->y, -0.2f);
    Input::InjectGyroscope(std::nullopt);
    Input::BeginFrame();
    EXPECT_FALSE(Input::gyroscope().has_value());
}

}  // namespace
}  // namespace engine
