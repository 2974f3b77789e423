#pragma once
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace wirecity {

class SegmentView;

// Parts of the view, as fractions of its width and height, that the board keeps clear of (the
// interface lies over them).
struct ViewMargins {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// The eye, looking with rotation through a perspective of vertical field fovYDegrees and the given
// aspect (width over height), that sees every point inside the margins. It is the preferred eye
// where that sees them all; otherwise it backs away along the view axis no further than needed and
// slides sideways no further than needed.
engine::Vec3 FitEyeToPoints(std::span<const engine::Vec3> points, const engine::Quat& rotation, float fovYDegrees,
                            float aspect, const ViewMargins& margins, const engine::Vec3& preferredEye);

// What of a board must stay in view: padding metres around each socket, tip, box and source, and
// the corners of its tutorial texts (hidden ones too, as they show once their segment starts).
std::vector<engine::Vec3> BoardFramingPoints(const SegmentView& segment, float padding);

}  // namespace wirecity
