#pragma once
#include <cstdint>
#include <vector>

#include "engine/data/enum_info.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace wirecity {

// The vibration patterns the haptics package offers; None plays nothing.
enum class HapticPattern { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None };
ENGINE_ENUM_MEMBERS(HapticPattern, {"Selection", 0}, {"Success", 1}, {"Warning", 2}, {"Failure", 3},
                    {"LightImpact", 4}, {"MediumImpact", 5}, {"HeavyImpact", 6}, {"None", 7})

// One rumble: the strength of the low and high frequency motors (0..1) and its length.
struct Rumble {
    float low = 0.0f;
    float high = 0.0f;
    uint32_t milliseconds = 0;
};

// How each pattern feels: impacts are short knocks growing in weight, notifications longer.
Rumble RumbleOf(HapticPattern pattern);

// The device's vibrator, as far as the game needs it.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual bool IsSupported() const = 0;
    virtual void Play(HapticPattern pattern) = 0;
};

// Rumble on the first game controller that has it, else on the first haptic device that can
// rumble (how SDL reaches a phone's vibrator). Closed or without either, it plays nothing.
class SdlHaptics final : public Haptics {
public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // Starts SDL's controller and haptic support and looks for a device; logs one line.
    void Open();
    void Close();

    bool IsSupported() const override;
    void Play(HapticPattern pattern) override;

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

// Keeps every pattern asked for, for tests and headless runs.
class RecordingHaptics final : public Haptics {
public:
    bool supported = true;
    std::vector<HapticPattern> played;

    bool IsSupported() const override { return supported; }
    void Play(HapticPattern pattern) override;
};

}  // namespace wirecity
