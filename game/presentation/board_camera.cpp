#include "game/presentation/board_camera.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(BoardCamera);

void BoardCamera::Awake() {
    node().SetRotation(engine::QuatFromEulerDegrees(rotation));
    SegmentsController::SegmentStarted.Subscribe<&BoardCamera::OnSegmentStarted>(this);
}

void BoardCamera::OnDestroy() { SegmentsController::SegmentStarted.Unsubscribe<&BoardCamera::OnSegmentStarted>(this); }

void BoardCamera::OnSegmentStarted(SegmentView* segment, int index) {
    if (!segment) return;
    _targetPosition = segment->GetWorldPosition() + offset;
    _hasTarget = true;
    node().SetRotation(engine::QuatFromEulerDegrees(rotation));
    if (index == 0) node().SetPosition(_targetPosition);
}

void BoardCamera::LateUpdate(float dt) {
    if (!_hasTarget) return;
    const float t = std::min(dt * moveSpeed, 1.0f);
    node().SetPosition(glm::mix(node().position(), _targetPosition, t));
}

}  // namespace wirecity
