#pragma once
#include <cstdint>

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

// Rumble on the first game controller that has it, else on the first haptic device that can
// rumble (how SDL reaches a phone's vibrator). Closed or without either, it plays nothing.
class Rumble {
public:
    Rumble() = default;
    ~Rumble();
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    // Starts SDL's controller and haptic support and looks for a device; logs one line.
    void Open();
    void Close();

    // Notices a controller pulled out or a device plugged in; true when one can rumble now.
    bool Poll();
    bool IsSupported() const { return _controller || _haptic; }
    // Runs the low and high frequency motors at these strengths (0..1) for a time.
    void Play(float low, float high, uint32_t milliseconds);

private:
    bool Find();
    void Release();

    bool _open = false;
    bool _reportedNone = false;
    int _seenJoysticks = -1;
    int _seenHaptics = -1;
    _SDL_GameController* _controller = nullptr;
    _SDL_Haptic* _haptic = nullptr;
};

}  // namespace engine
