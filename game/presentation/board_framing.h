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

// The eye that shows every point inside the margins, centred between them and as large as fits,
// though never nearer than the preferred eye: it backs away along the view axis as far as needed
// and slides to the centre. distance is how far the points ask it to back away (negative where
// they could be seen that much nearer), which tells the roomier of two framings.
struct CentredEye {
    engine::Vec3 eye{0.0f};
    float distance = 0.0f;
};
CentredEye CentreEyeOnPoints(std::span<const engine::Vec3> points, const engine::Quat& rotation, float fovYDegrees,
                             float aspect, const ViewMargins& margins, const engine::Vec3& preferredEye);

// A part of the view in viewport fractions, (0, 0) at the bottom left.
struct ViewRect {
    engine::Vec2 min{0.0f};
    engine::Vec2 max{1.0f};

    bool operator==(const ViewRect&) const = default;
};

// The upright rectangles of the view, between the covered rectangles' edges, that none of them
// overlaps, each as wide as its band allows and at least minSize wide and high, as margins of the
// view. Some lie inside others; the largest free rectangles are among them.
std::vector<ViewMargins> FreeViewAreas(std::span<const ViewRect> covered, float minSize);

// What of a board must stay in view: padding metres around each socket, tip, box and source, and
// the corners of its tutorial texts (hidden ones too, as they show once their segment starts).
std::vector<engine::Vec3> BoardFramingPoints(const SegmentView& segment, float padding);

}  // namespace wirecity
