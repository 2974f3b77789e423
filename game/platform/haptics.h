#pragma once
#include <cstdint>
#include <vector>

#include "engine/data/enum_info.h"
#include "engine/input/rumble.h"

namespace wirecity {

// The vibration patterns the haptics package offers; None plays nothing.
ENGINE_ENUM(HapticPattern, Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None)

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

// The patterns played on the engine's rumble: the first game controller that has it, else the
// first haptic device that can. Closed or without either, it plays nothing.
class SdlHaptics final : public Haptics {
public:
    // Starts the device search; logs one line.
    void Open() { _rumble.Open(); }
    void Close() { _rumble.Close(); }

    bool IsSupported() const override { return _rumble.IsSupported(); }
    void Play(HapticPattern pattern) override;

private:
    engine::Rumble _rumble;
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
