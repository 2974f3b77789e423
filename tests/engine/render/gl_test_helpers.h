#pragma once
#include <algorithm>
#include <cmath>

#include "engine/app/loaded_libraries.h"

namespace engine::testing {

inline void PinGraphicsDriver() { PinLoadedLibraries(); }

// Degrees between two hues, the short way round the colour wheel.
inline float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

}  // namespace engine::testing
