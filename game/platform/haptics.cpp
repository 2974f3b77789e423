/*
 * Turns haptic patterns into motor strengths and lengths and plays or records them. Both Play
 * methods drop None, trace the request even when it cannot be felt, and only then act on it.
 */
#include "game/platform/haptics.h"

#include "engine/core/log.h"
#include "game/flow/events/event_trace.h"

namespace wirecity {

namespace {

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
    // Reached for None and for values outside the enum: zero strength for zero milliseconds.
    return {};
}

void SdlHaptics::Play(HapticPattern pattern) {
    if (pattern == HapticPattern::None) return;
    // One poll result serves both the trace and the decision to play, so the two cannot disagree.
    const bool felt = _rumble.Poll();
    Trace(pattern, felt);
    if (!felt) return;
    const Rumble rumble = RumbleOf(pattern);
    _rumble.Play(rumble.low, rumble.high, rumble.milliseconds);
}

void RecordingHaptics::Play(HapticPattern pattern) {
    if (pattern == HapticPattern::None) return;
    Trace(pattern, supported);
    // With supported set to false, a request is traced but not kept.
    if (supported) played.push_back(pattern);
}

}  // namespace wirecity
