/*
 * Checks a curve's value at, between and outside its keys.
 */
#include "engine/data/animation_curve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AnimationCurve, ReadsBetweenKeysLinearlyAndHoldsTheEndsOutside) {
    // Two keys share 0.75, making a step: 0.75 itself reads the first, 0.5, while 0.875, halfway
    // from 0.2 to 0, reads 0.1.
    const AnimationCurve curve{{{0.0f, 1.0f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {0.75f, 0.2f}, {1.0f, 0.0f}}};
    const std::pair<float, float> cases[] = {
        {-1.0f, 1.0f}, {0.0f, 1.0f},  {0.25f, 1.0f}, {0.625f, 0.75f},
        {0.75f, 0.5f}, {0.875f, 0.1f}, {1.0f, 0.0f},  {2.0f, 0.0f},
    };
    for (const auto& [time, value] : cases) EXPECT_NEAR(curve.Evaluate(time), value, 1e-6f) << time;
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.0f) << "a curve without keys reads 0";
}

}  // namespace
}  // namespace engine
