#pragma once
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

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

// Keeps the main camera framing the segment being played, from an authored offset: placed at
// once on a stage's first segment as soon as the stage is built, glided to the next ones. The offset backs away or slides where
// the window's shape would cut off part of the board, tips and sockets included.
class BoardCamera final : public engine::Component {
public:
    engine::Vec3 offset{0.0f, 16.0f, -7.5f};
    engine::Vec3 rotation{62.0f, 0.0f, 0.0f};  // degrees
    float moveSpeed = 4.0f;
    float boardPadding = 0.45f;  // metres around each socket, tip and box centre
    ViewMargins margins{0.04f, 0.04f, 0.11f, 0.21f};

    void Reflect(engine::FieldVisitor& v) override {
        v("offset", offset);
        v("rotation", rotation);
        v("moveSpeed", moveSpeed);
        v("boardPadding", boardPadding);
        v("marginLeft", margins.left);
        v("marginRight", margins.right);
        v("marginBottom", margins.bottom);
        v("marginTop", margins.top);
    }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

    // Where the camera goes for the current segment, in the camera's present aspect.
    engine::Vec3 targetPosition() const;

private:
    void OnSegmentStarted(SegmentView* segment, int index);
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void CollectBoardPoints(const SegmentView& segment);

    engine::Camera* _camera = nullptr;
    engine::Vec3 _segmentPosition{0.0f};
    std::vector<engine::Vec3> _boardPoints;
    bool _hasTarget = false;
};

}  // namespace wirecity
