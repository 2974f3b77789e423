#pragma once
#include "engine/core/math.h"
#include "engine/data/enum_info.h"

namespace engine {

// Where content sits inside a rectangle: a text in its label, children in a layout.
ENGINE_ENUM(Alignment,
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
)

// Fractions along x (0 left, 1 right) and y (0 bottom, 1 top).
inline Vec2 AlignmentFraction(Alignment a) {
    const int i = static_cast<int>(a);
    return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

}  // namespace engine
