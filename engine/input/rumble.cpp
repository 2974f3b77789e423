/*
 * Vibrates one device at a time through SDL: a game controller that has rumble, else a haptic
 * device. Open starts the subsystems and makes the first search. From then on Poll lets go of a
 * detached controller and searches again while nothing is held. Play uses whichever handle is set,
 * and at most one is, since haptic devices are tried only when no controller was taken.
 */
#include "engine/input/rumble.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr uint32_t kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;

// Scales 0..1 to SDL's 16 bits and cuts the fraction: 0.5 becomes 32767. The strength must already
// lie in that range.
uint16_t Motor(float strength) { return static_cast<uint16_t>(strength * 0xFFFF); }

}  // namespace

Rumble::~Rumble() { Close(); }

void Rumble::Open() {
    if (_open) return;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        Log::Info(std::string("Haptics: unavailable (").append(SDL_GetError()).append("); playing without vibration"));
        return;
    }
    _open = true;
    Find();
}

void Rumble::Close() {
    if (!_open) return;
    // The handles belong to the subsystems, so they are closed while those still run.
    Release();
    SDL_QuitSubSystem(kSubsystems);
    _open = false;
}

bool Rumble::Poll() {
    // A controller may be plugged in or pulled out at any time.
    if (_open && _controller && !SDL_GameControllerGetAttached(_controller)) Release();
    // Also follows a Release just above, so a replacement can be found in the same call.
    if (_open && !IsSupported()) Find();
    return IsSupported();
}

void Rumble::Play(float low, float high, uint32_t milliseconds) {
    // A controller gets both strengths; a haptic device takes one, the larger: 0.2 and 0.7 play as
    // 0.7.
    if (_controller) {
        SDL_GameControllerRumble(_controller, Motor(low), Motor(high), milliseconds);
    } else if (_haptic && SDL_HapticRumblePlay(_haptic, std::max(low, high), milliseconds) != 0) {
        Log::Info(std::string("Haptics: vibration stopped working (").append(SDL_GetError()).append(")"));
        Release();
    }
}

bool Rumble::Find() {
    // Looks again only when the devices attached have changed.
    if (SDL_NumJoysticks() == _seenJoysticks && SDL_NumHaptics() == _seenHaptics) return false;
    _seenJoysticks = SDL_NumJoysticks();
    _seenHaptics = SDL_NumHaptics();
    for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (controller && SDL_GameControllerHasRumble(controller)) _controller = controller;
        else if (controller) SDL_GameControllerClose(controller);
    }
    for (int i = 0; i < SDL_NumHaptics() && !_controller && !_haptic; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        // SDL needs rumble initialised before it can play, so a device that fails here is closed
        // and the next one tried.
        if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) _haptic = haptic;
        else if (haptic) SDL_HapticClose(haptic);
    }
    if (_controller) {
        const char* name = SDL_GameControllerName(_controller);
        Log::Info(std::string("Haptics: rumble on ").append(name ? name : "a game controller"));
    } else if (_haptic) {
        const char* name = SDL_HapticName(SDL_HapticIndex(_haptic));
        Log::Info(std::string("Haptics: rumble on ").append(name ? name : "a haptic device"));
    } else if (!_reportedNone) {
        Log::Info("Haptics: no controller or vibrator; playing without vibration");
    }
    // Said once per run; a device that comes later is still announced.
    _reportedNone = true;
    return IsSupported();
}

void Rumble::Release() {
    // No device count is -1, so the next Find searches even when the counts have not changed.
    _seenJoysticks = -1;
    if (_controller) SDL_GameControllerClose(_controller);
    if (_haptic) SDL_HapticClose(_haptic);
    _controller = nullptr;
    _haptic = nullptr;
}

}  // namespace engine
