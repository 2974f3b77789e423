#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

union SDL_Event;

namespace engine {

enum class PointerPhase { None, Began, Held, Ended };

// Key codes are SDL key codes: printable keys are their lower-case character.
namespace KeyCode {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Back = Escape;  // the device's back key arrives as Escape
constexpr int Space = 32;
constexpr int Delete = 127;
constexpr int F11 = (1 << 30) | 68;  // SDLK_F11
constexpr int F12 = (1 << 30) | 69;  // SDLK_F12
constexpr int KeypadEnter = (1 << 30) | 88;  // SDLK_KP_ENTER
}  // namespace KeyCode

// What the player does this frame: one tracked pointer (mouse button 1 or the first touch),
// keys, typed text and the gyroscope. Window events and test or autoplay injections go through
// one queue that BeginFrame applies, so every source follows the same path.
// Pointer positions are window pixels with the origin at the bottom left and y up.
class Input {
public:
    // The pointer
    static PointerPhase pointerPhase() { return _phase; }
    static bool pointerDown() { return _phase == PointerPhase::Began || _phase == PointerPhase::Held; }
    static Vec2 pointerPosition() { return _position; }

    // Keys: pressed this frame, held, released this frame.
    static bool KeyDown(int code);
    static bool Key(int code);
    static bool KeyUp(int code);
    // UTF-8 text typed this frame.
    static const std::string& typedText() { return _typedText; }

    // Rotation rate in radians per second about x, y, z; none without a gyroscope.
    static std::optional<Vec3> gyroscope() { return _gyroscope; }

    // Queues a pointer change for the next frame: Began presses at position, Held moves the
    // pressed pointer, Ended releases it; None moves a pointer that is not pressed (hover).
    static void InjectPointer(PointerPhase phase, Vec2 position);
    static void InjectKey(int code, bool down);
    static void InjectText(std::string_view utf8);
    // Stands in for the device's gyroscope until cleared with std::nullopt.
    static void InjectGyroscope(std::optional<Vec3> rate);

    // Queues what an SDL event means for input; false for events input does not read.
    static bool HandleEvent(const SDL_Event& event);
    // Starts a frame: last frame's began and ended become held and nothing, then queued
    // changes apply. A press and its release queued for one frame are seen in two frames.
    static void BeginFrame();
    // Counts BeginFrame calls, so readers can do their work once per input frame.
    static long frame() { return _frame; }

    // Opens the first gyroscope SDL finds; harmless when there is none.
    static void OpenSensors();
    static void CloseSensors();
    // Asks the platform for text events while a text field is being edited.
    static void SetTextInputActive(bool active);

    // Forgets every state and queued change (new test, new run).
    static void Reset();

private:
    static inline PointerPhase _phase = PointerPhase::None;
    static inline Vec2 _position{0.0f};
    static inline std::string _typedText;
    static inline std::optional<Vec3> _gyroscope;
    static inline long _frame = 0;
};

}  // namespace engine
