#include "game/platform/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/flow/events/event_trace.h"

namespace wirecity {

namespace {

constexpr uint32_t kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;

uint16_t Motor(float strength) { return static_cast<uint16_t>(strength * 0xFFFF); }

// The trace shows each pattern at its time beside the events that asked for it.
void Trace(HapticPattern pattern, bool felt) {
    if (EventTrace::active()) EventTrace::Record("Haptics.Play", {TraceText(pattern), TraceText(felt)});
}

}  // namespace

Rumble RumbleOf(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection: return {0.0f, 0.25f, 12};
        case HapticPattern::LightImpact: return {0.15f, 0.35f, 20};
        case HapticPattern::MediumImpact: return {0.35f, 0.55f, 35};
        case HapticPattern::HeavyImpact: return {0.65f, 0.8f, 50};
        case HapticPattern::Success: return {0.3f, 0.6f, 120};
        case HapticPattern::Warning: return {0.5f, 0.5f, 180};
        case HapticPattern::Failure: return {0.8f, 0.4f, 260};
        case HapticPattern::None: break;
    }
    return {};
}

SdlHaptics::~SdlHaptics() { Close(); }

void SdlHaptics::Open() {
    if (_open) return;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        engine::Log::Info(std::string("Haptics: unavailable (").append(SDL_GetError()).append("); playing without vibration"));
        return;
    }
    _open = true;
    Find();
}

void SdlHaptics::Close() {
    if (!_open) return;
    Release();
    SDL_QuitSubSystem(kSubsystems);
    _open = false;
}

bool SdlHaptics::IsSupported() const { return _controller || _haptic; }

void SdlHaptics::Play(HapticPattern pattern) {
    if (pattern == HapticPattern::None) return;
    // A controller may be plugged in or pulled out at any time.
    if (_open && _controller && !SDL_GameControllerGetAttached(_controller)) Release();
    if (_open && !IsSupported()) Find();
    Trace(pattern, IsSupported());
    if (!IsSupported()) return;
    const Rumble rumble = RumbleOf(pattern);
    if (_controller) {
        SDL_GameControllerRumble(_controller, Motor(rumble.low), Motor(rumble.high), rumble.milliseconds);
    } else if (SDL_HapticRumblePlay(_haptic, std::max(rumble.low, rumble.high), rumble.milliseconds) != 0) {
        engine::Log::Info(std::string("Haptics: vibration stopped working (").append(SDL_GetError()).append(")"));
        Release();
    }
}

bool SdlHaptics::Find() {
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
        if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) _haptic = haptic;
        else if (haptic) SDL_HapticClose(haptic);
    }
    if (_controller) {
        const char* name = SDL_GameControllerName(_controller);
        engine::Log::Info(std::string("Haptics: rumble on ").append(name ? name : "a game controller"));
    } else if (_haptic) {
        const char* name = SDL_HapticName(SDL_HapticIndex(_haptic));
        engine::Log::Info(std::string("Haptics: rumble on ").append(name ? name : "a haptic device"));
    } else if (!_reportedNone) {
        engine::Log::Info("Haptics: no controller or vibrator; playing without vibration");
    }
    // Said once per run; a device that comes later is still announced.
    _reportedNone = true;
    return IsSupported();
}

void SdlHaptics::Release() {
    _seenJoysticks = -1;
    if (_controller) SDL_GameControllerClose(_controller);
    if (_haptic) SDL_HapticClose(_haptic);
    _controller = nullptr;
    _haptic = nullptr;
}

void RecordingHaptics::Play(HapticPattern pattern) {
    if (pattern == HapticPattern::None) return;
    Trace(pattern, supported);
    if (supported) played.push_back(pattern);
}

}  // namespace wirecity
