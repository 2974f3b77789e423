/*
 * Checks the table that turns haptic patterns into rumbles, and two players of those patterns: one
 * that drives a real device and one that only records. The device test depends on the machine it
 * runs on and skips itself where something can rumble.
 */
#include "game/platform/haptics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace wirecity {
namespace {

using P = HapticPattern;

TEST(Haptics, EveryPatternIsARumbleOfItsOwnAndImpactsGrowInWeight) {
    // None is left out because it has to last zero milliseconds, which is checked at the end.
    const P patterns[] = {P::Selection, P::Success, P::Warning, P::Failure, P::LightImpact, P::MediumImpact, P::HeavyImpact};
    for (P a : patterns) {
        const Rumble ra = RumbleOf(a);
        EXPECT_GT(ra.milliseconds, 0u) << engine::EnumName(a);
        EXPECT_GT(std::max(ra.low, ra.high), 0.0f);
        EXPECT_LE(std::max(ra.low, ra.high), 1.0f);
        for (P b : patterns) {
            const Rumble rb = RumbleOf(b);
            if (a == b) continue;
            // Two patterns may share a strength or a length, but not all three values at once.
            EXPECT_FALSE(ra.low == rb.low && ra.high == rb.high && ra.milliseconds == rb.milliseconds);
        }
    }
    const Rumble light = RumbleOf(P::LightImpact), medium = RumbleOf(P::MediumImpact), heavy = RumbleOf(P::HeavyImpact);
    EXPECT_LT(light.low, medium.low);
    EXPECT_LT(medium.low, heavy.low);
    EXPECT_LT(light.milliseconds, medium.milliseconds);
    EXPECT_LT(medium.milliseconds, heavy.milliseconds);
    EXPECT_EQ(RumbleOf(P::None).milliseconds, 0u);
}

TEST(SdlHaptics, WithoutAControllerOrVibratorItSaysSoOnceAndPlaysNothing) {
    engine::LogCapture log;
    SdlHaptics haptics;
    EXPECT_FALSE(haptics.IsSupported()) << "closed";
    haptics.Play(P::HeavyImpact);
    haptics.Open();
    if (haptics.IsSupported()) GTEST_SKIP() << "this machine has a rumbling device";
    for (int i = 0; i < 20; ++i) haptics.Play(P::Success);
    haptics.Close();
    // Playing before Open and after Close must stay silent too, since the count below covers the
    // whole sequence.
    haptics.Play(P::Failure);
    int lines = 0;
    // rfind with position 0 matches only at the start of the line; the resulting bool adds 0 or 1.
    for (const std::string& line : log.lines) lines += line.rfind("Haptics: ", 0) == 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("Haptics: no controller or vibrator; playing without vibration") ||
                log.Contains("Haptics: unavailable ("));
}

TEST(RecordingHaptics, KeepsWhatWouldVibrateOnlyWhereTheDeviceCan) {
    RecordingHaptics haptics;
    haptics.Play(P::Selection);
    haptics.Play(P::None);
    haptics.supported = false;
    haptics.Play(P::Failure);
    EXPECT_EQ(haptics.played, std::vector<P>{P::Selection});
}

}  // namespace
}  // namespace wirecity
