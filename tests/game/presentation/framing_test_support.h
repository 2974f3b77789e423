#pragma once
#include <algorithm>
#include <vector>

#include "engine/render/camera.h"
#include "game/presentation/board_framing.h"

namespace wirecity::testing {

// Window shapes from a tall phone to a wide desktop.
inline constexpr float kAspects[] = {9.0f / 19.5f, 9.0f / 16.0f, 3.0f / 4.0f, 1.0f, 16.0f / 10.0f, 16.0f / 9.0f};

// How far inside the margins the least-inside point lies, in viewport fractions; negative when one is cut off.
inline float LeastInside(const engine::Camera& camera, const std::vector<engine::Vec3>& points, const ViewMargins& m) {
    float least = 1.0f;
    for (const engine::Vec3& p : points) {
        const engine::Vec3 v = camera.WorldToViewportPoint(p);
        least = std::min({least, v.x - m.left, 1.0f - m.right - v.x, v.y - m.bottom, 1.0f - m.top - v.y, v.z});
    }
    return least;
}

}  // namespace wirecity::testing
