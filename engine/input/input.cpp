/*
 * Turns SDL events and injected changes into input that stays constant for a whole frame.
 * HandleEvent translates an event and passes it to an Inject method, which appends it to one
 * queue; BeginFrame applies the queue and stamps presses and releases with the frame number.
 * KeyDown and KeyUp then compare those stamps with the current frame. Events should be handed in
 * before BeginFrame and queries made after it. The state is shared by the whole program and has no
 * lock, so these calls belong on one thread.
 */
#include "engine/input/input.h"

#include <deque>
#include <unordered_map>

#include <SDL.h>

#include "engine/app/screen.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// One waiting change; kind tells which of the other members count. For Gyroscope, an empty rate
// ends the injection.
struct QueuedChange {
    enum class Kind { Pointer, Key, Text, Gyroscope } kind = Kind::Pointer;
    PointerPhase phase = PointerPhase::None;
    Vec2 position{0.0f};
    int key = 0;
    bool down = false;
    std::string text;
    std::optional<Vec3> rate;
};

// The frame stamps answer "in this frame?" without being cleared each frame. -1 matches no frame,
// as counting starts from 0 after Reset.
struct KeyState {
    bool down = false;
    long downFrame = -1;
    long upFrame = -1;
};

std::deque<QueuedChange> queue;
std::unordered_map<int, KeyState> keys;
bool pointerPressed = false;
long pressFrame = -1;
long releaseFrame = -1;
// The touch being followed, or -1 while the mouse drives the pointer.
SDL_FingerID trackedFinger = -1;
bool fingerTracked = false;
SDL_Sensor* gyroSensor = nullptr;
// While set, the real sensor is not read, so an injected rate stays until it is withdrawn.
bool gyroInjected = false;

// SDL measures y down from the top, the pointer up from the bottom: with a height of 720, y = 700
// becomes 20.
Vec2 WindowToPointer(float x, float y) { return {x, float(Screen::height) - y}; }

}  // namespace

bool Input::KeyDown(int code) {
    // find rather than [], so asking about a key does not add an entry for it.
    auto it = keys.find(code);
    return it != keys.end() && it->second.downFrame == _frame;
}

bool Input::Key(int code) {
    auto it = keys.find(code);
    return it != keys.end() && it->second.down;
}

bool Input::KeyUp(int code) {
    auto it = keys.find(code);
    return it != keys.end() && it->second.upFrame == _frame;
}

void Input::InjectPointer(PointerPhase phase, Vec2 position) {
    QueuedChange change;
    change.kind = QueuedChange::Kind::Pointer;
    change.phase = phase;
    change.position = position;
    queue.push_back(std::move(change));
}

void Input::InjectKey(int code, bool down) {
    QueuedChange change;
    change.kind = QueuedChange::Kind::Key;
    change.key = code;
    change.down = down;
    queue.push_back(std::move(change));
}

void Input::InjectText(std::string_view utf8) {
    QueuedChange change;
    change.kind = QueuedChange::Kind::Text;
    change.text = std::string(utf8);
    queue.push_back(std::move(change));
}

void Input::InjectGyroscope(std::optional<Vec3> rate) {
    QueuedChange change;
    change.kind = QueuedChange::Kind::Gyroscope;
    change.rate = rate;
    queue.push_back(std::move(change));
}

// Returns true if the event was taken as input and false if it was ignored.
bool Input::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the finger events below handle them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            if (fingerTracked) return false;
            InjectPointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Began : PointerPhase::Ended,
                          WindowToPointer(float(event.button.x), float(event.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || fingerTracked) return false;
            // Held and None just carry the position here; BeginFrame changes the pressed state on
            // Began and Ended alone.
            InjectPointer((event.motion.state & SDL_BUTTON_LMASK) ? PointerPhase::Held : PointerPhase::None,
                          WindowToPointer(float(event.motion.x), float(event.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch coordinates run from 0 to 1 from the top left. On a 1280 x 720 screen, (0.25,
            // 0.9) becomes (320, 72).
            const Vec2 position{event.tfinger.x * float(Screen::width), (1.0f - event.tfinger.y) * float(Screen::height)};
            if (event.type == SDL_FINGERDOWN) {
                if (fingerTracked) return false;  // only the first touch counts
                fingerTracked = true;
                trackedFinger = event.tfinger.fingerId;
                InjectPointer(PointerPhase::Began, position);
                return true;
            }
            // Other fingers are ignored until the tracked one lifts, so the pointer does not jump
            // between touches.
            if (!fingerTracked || event.tfinger.fingerId != trackedFinger) return false;
            if (event.type == SDL_FINGERUP) {
                fingerTracked = false;
                InjectPointer(PointerPhase::Ended, position);
            } else {
                InjectPointer(PointerPhase::Held, position);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key repeats its down event; the repeats are taken but not queued.
            if (event.key.repeat) return true;
            InjectKey(int(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            return true;
        case SDL_TEXTINPUT:
            InjectText(event.text.text);
            return true;
        default:
            return false;
    }
}

void Input::BeginFrame() {
    // Must come first, so that the stamps set below match what the queries compare with.
    ++_frame;
    _typedText.clear();
    bool pressedNow = false;
    bool releasedNow = false;
    // Each break leaves its change and all those behind it in the queue, which keeps their order
    // across kinds. Began, Ended, Began queued together take three frames: a press, a release,
    // then a press.
    while (!queue.empty()) {
        const QueuedChange& change = queue.front();
        if (change.kind == QueuedChange::Kind::Pointer) {
            // A second press or release in one frame waits for the next frame, so no phase is lost.
            if (change.phase == PointerPhase::Began && !pointerPressed) {
                if (releasedNow) break;
                pointerPressed = true;
                pressedNow = true;
                pressFrame = _frame;
            } else if (change.phase == PointerPhase::Ended && pointerPressed) {
                if (pressedNow) break;
                pointerPressed = false;
                releasedNow = true;
                releaseFrame = _frame;
            }
            // Reached by moves as well as presses, but not by a change put off to the next frame,
            // so a press is seen at its own position.
            _position = change.position;
        } else if (change.kind == QueuedChange::Kind::Key) {
            KeyState& key = keys[change.key];
            if (change.down && !key.down) {
                // As with the pointer, a key that went up in this frame goes down in the next at
                // the earliest, so KeyUp and KeyDown are both seen.
                if (key.upFrame == _frame) break;
                key.down = true;
                key.downFrame = _frame;
            } else if (!change.down && key.down) {
                if (key.downFrame == _frame) break;
                key.down = false;
                key.upFrame = _frame;
            }
        } else if (change.kind == QueuedChange::Kind::Text) {
            _typedText += change.text;
        } else {
            gyroInjected = change.rate.has_value();
            _gyroscope = change.rate;
        }
        queue.pop_front();
    }

    if (pressFrame == _frame) _phase = PointerPhase::Began;
    else if (releaseFrame == _frame) _phase = PointerPhase::Ended;
    else _phase = pointerPressed ? PointerPhase::Held : PointerPhase::None;

    // Runs after the queue, so an injection that starts or ends in this frame already counts. A
    // failed read keeps the last rate.
    if (gyroSensor && !gyroInjected) {
        float data[3] = {0.0f, 0.0f, 0.0f};
        if (SDL_SensorGetData(gyroSensor, data, 3) == 0) _gyroscope = Vec3(data[0], data[1], data[2]);
    }
}

// Opens the first gyroscope that works and tries the next if one fails. Calling it again with a
// sensor open does nothing.
void Input::OpenSensors() {
    if (gyroSensor) return;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_GYRO) continue;
        gyroSensor = SDL_SensorOpen(i);
        if (gyroSensor) {
            Log::Info(std::string("Input: gyroscope ") + (SDL_SensorGetDeviceName(i) ? SDL_SensorGetDeviceName(i) : "?"));
            // Gives a zero rate until the first reading, so having a value shows that a gyroscope
            // is present.
            if (!gyroInjected) _gyroscope = Vec3(0.0f);
            return;
        }
    }
}

void Input::CloseSensors() {
    if (gyroSensor) SDL_SensorClose(gyroSensor);
    gyroSensor = nullptr;
    // An injected rate outlives the sensor.
    if (!gyroInjected) _gyroscope.reset();
}

void Input::SetTextInputActive(bool active) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (active) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// Drops waiting and held input but leaves an open sensor open. The stamps go back to -1 along with
// the frame count, or an old press could match a new frame.
void Input::Reset() {
    queue.clear();
    keys.clear();
    pointerPressed = false;
    pressFrame = releaseFrame = -1;
    fingerTracked = false;
    gyroInjected = false;
    _phase = PointerPhase::None;
    _position = Vec2(0.0f);
    _typedText.clear();
    _gyroscope = gyroSensor ? std::optional<Vec3>(Vec3(0.0f)) : std::nullopt;
    _frame = 0;
}

}  // namespace engine
