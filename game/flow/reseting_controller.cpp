#include "game/flow/reseting_controller.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/reset_buttons.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ResetingController);

void ResetingController::Awake() {
    ResetSegmentButton::ResetSegmentRequested.Subscribe<&ResetingController::OnSegmentResetRequested>(this);
    RestartSegmentAfterFailButton::RestartRequested.Subscribe<&ResetingController::OnSegmentResetAfterFailRequested>(
        this);
}

void ResetingController::OnDestroy() {
    ResetSegmentButton::ResetSegmentRequested.Unsubscribe<&ResetingController::OnSegmentResetRequested>(this);
    RestartSegmentAfterFailButton::RestartRequested
        .Unsubscribe<&ResetingController::OnSegmentResetAfterFailRequested>(this);
}

void ResetingController::CollectResetables(engine::Node& segmentRoot) {
    _resetableObjectsOnSegment = segmentRoot.GetComponentsInChildren<IResetable>();
}

void ResetingController::OnSegmentResetRequested() { Reset(true); }

void ResetingController::OnSegmentResetAfterFailRequested() { Reset(false); }

void ResetingController::Reset(bool sendEvent) {
    for (IResetable* resetable : _resetableObjectsOnSegment) resetable->ResetObject();
    SegmentRestarted.Raise(sendEvent);
}

}  // namespace wirecity
