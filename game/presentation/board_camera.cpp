#include "game/presentation/board_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/presentation/tutorial_3d_text.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(BoardCamera);

namespace {

// The eye's offset along one view axis. With the eye at distance d behind the points, a point at
// (side s, depth f) lies in the view when lo <= (s - a) / (f + d) <= hi. The points fit at d when
// max(s - hi f) - min(s - lo f) <= (hi - lo) d; a then ranges over [max(s - hi f) - hi d, min(s - lo f) - lo d].
struct AxisFit {
    float highest = -std::numeric_limits<float>::infinity();  // max(s - hi f)
    float lowest = std::numeric_limits<float>::infinity();    // min(s - lo f)
    float lo = 0.0f;
    float hi = 0.0f;

    void Add(float side, float depth) {
        highest = std::max(highest, side - hi * depth);
        lowest = std::min(lowest, side - lo * depth);
    }
    float LeastDistance() const { return (highest - lowest) / (hi - lo); }
    float Clamp(float preferred, float distance) const {
        return std::clamp(preferred, highest - hi * distance, lowest - lo * distance);
    }
};

}  // namespace

engine::Vec3 FitEyeToPoints(std::span<const engine::Vec3> points, const engine::Quat& rotation, float fovYDegrees,
                            float aspect, const ViewMargins& margins, const engine::Vec3& preferredEye) {
    if (points.empty()) return preferredEye;
    const engine::Vec3 right = rotation * engine::Vec3(1.0f, 0.0f, 0.0f);
    const engine::Vec3 up = rotation * engine::Vec3(0.0f, 1.0f, 0.0f);
    const engine::Vec3 forward = rotation * engine::Vec3(0.0f, 0.0f, 1.0f);
    const float tanV = std::tan(glm::radians(fovYDegrees) * 0.5f);
    const float tanH = tanV * aspect;
    // Viewport fraction v maps to the slope (2v - 1) tan.
    AxisFit x{.lo = (2.0f * margins.left - 1.0f) * tanH, .hi = (1.0f - 2.0f * margins.right) * tanH};
    AxisFit y{.lo = (2.0f * margins.bottom - 1.0f) * tanV, .hi = (1.0f - 2.0f * margins.top) * tanV};
    if (x.hi <= x.lo || y.hi <= y.lo) return preferredEye;
    // Measured from the preferred eye, so the preferred distance is 0.
    for (const engine::Vec3& p : points) {
        const engine::Vec3 d = p - preferredEye;
        x.Add(glm::dot(d, right), glm::dot(d, forward));
        y.Add(glm::dot(d, up), glm::dot(d, forward));
    }
    const float distance = std::max({0.0f, x.LeastDistance(), y.LeastDistance()});
    return preferredEye + right * x.Clamp(0.0f, distance) + up * y.Clamp(0.0f, distance) - forward * distance;
}

void BoardCamera::Awake() {
    _camera = node().GetComponent<engine::Camera>();
    node().SetRotation(engine::QuatFromEulerDegrees(rotation));
    SegmentsController::SegmentStarted.Subscribe<&BoardCamera::OnSegmentStarted>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&BoardCamera::OnSegmentsSpawned>(this);
}

void BoardCamera::OnDestroy() {
    SegmentsController::SegmentStarted.Unsubscribe<&BoardCamera::OnSegmentStarted>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&BoardCamera::OnSegmentsSpawned>(this);
}

// The menu shows a freshly built stage before it starts: frame its first board, not the gap
// between boards or the last board of the stage before.
void BoardCamera::OnSegmentsSpawned(const std::vector<SegmentView*>& segments) {
    if (!segments.empty()) OnSegmentStarted(segments.front(), 0);
}

void BoardCamera::CollectBoardPoints(const SegmentView& segment) {
    _boardPoints.clear();
    const engine::Node& root = segment.node();
    auto add = [&](const engine::Node& n) {
        const engine::Vec3 c = n.position();
        for (const engine::Vec3 corner : {engine::Vec3(-1, 0, -1), engine::Vec3(1, 0, -1), engine::Vec3(-1, 0, 1),
                                          engine::Vec3(1, 0, 1), engine::Vec3(0, 1, 0)}) {
            _boardPoints.push_back(c + corner * boardPadding);
        }
    };
    for (const auto* point : root.GetComponentsInChildren<AttachementPoint>()) add(point->node());
    for (const auto* tip : root.GetComponentsInChildren<CableTipView>()) add(tip->node());
    for (const auto* target : root.GetComponentsInChildren<ElectroColorTarget>()) add(target->node());
    for (const auto* source : root.GetComponentsInChildren<ElectroColorSource>()) add(source->node());
    // Tutorial texts are read from the board too, hidden as they are until their segment starts.
    for (auto* text : root.GetComponentsInChildren<engine::TextMesh>(true)) {
        if (!text->GetComponent<Tutorial3DText>()) continue;
        const engine::Bounds box = text->BuildMesh().bounds().Transformed(text->node().localToWorld());
        if (box.empty) continue;
        for (int corner = 0; corner < 8; ++corner) {
            _boardPoints.push_back({corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                    corner & 4 ? box.max.z : box.min.z});
        }
    }
}

engine::Vec3 BoardCamera::targetPosition() const {
    const float fov = _camera ? _camera->fieldOfView : 60.0f;
    const float aspect = _camera ? _camera->aspect() : 1080.0f / 1920.0f;
    return FitEyeToPoints(_boardPoints, engine::QuatFromEulerDegrees(rotation), fov, aspect, margins,
                          _segmentPosition + offset);
}

void BoardCamera::OnSegmentStarted(SegmentView* segment, int index) {
    if (!segment) return;
    _segmentPosition = segment->GetWorldPosition();
    CollectBoardPoints(*segment);
    _hasTarget = true;
    node().SetRotation(engine::QuatFromEulerDegrees(rotation));
    if (index == 0) node().SetPosition(targetPosition());
}

void BoardCamera::LateUpdate(float dt) {
    if (!_hasTarget) return;
    const float t = std::min(dt * moveSpeed, 1.0f);
    node().SetPosition(glm::mix(node().position(), targetPosition(), t));
}

}  // namespace wirecity
