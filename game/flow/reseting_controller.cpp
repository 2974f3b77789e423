/*
 * Holds the resettable components of the current segment and puts them back when either reset
 * event arrives. Each segment start replaces the list, and both requests end in Reset, differing
 * only in the flag they pass on.
 */
#include "game/flow/reseting_controller.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ResetingController);

void ResetingController::Awake() {
    SegmentsController::SegmentStarted.Subscribe<&ResetingController::OnSegmentStarted>(this);
    ResetSegmentButton::ResetSegmentRequested.Subscribe<&ResetingController::OnSegmentResetRequested>(this);
    RestartSegmentAfterFailButton::RestartRequested.Subscribe<&ResetingController::OnSegmentResetAfterFailRequested>(
        this);
}

void ResetingController::OnDestroy() {
    SegmentsController::SegmentStarted.Unsubscribe<&ResetingController::OnSegmentStarted>(this);
    ResetSegmentButton::ResetSegmentRequested.Unsubscribe<&ResetingController::OnSegmentResetRequested>(this);
    RestartSegmentAfterFailButton::RestartRequested
        .Unsubscribe<&ResetingController::OnSegmentResetAfterFailRequested>(this);
}

// The pointers are borrowed and the list is a snapshot: a resettable component added later is not
// reset until the next collection.
void ResetingController::CollectResetables(engine::Node& segmentRoot) {
    _resetableObjectsOnSegment = segmentRoot.GetComponentsInChildren<IResetable>();
}

void ResetingController::OnSegmentStarted(SegmentView* segment, int) {
    // With no segment the list is emptied, so a later request restores nothing but still raises
    // SegmentRestarted.
    if (segment) CollectResetables(segment->node());
    else _resetableObjectsOnSegment.clear();
}

void ResetingController::OnSegmentResetRequested() { Reset(true); }

void ResetingController::OnSegmentResetAfterFailRequested() { Reset(false); }

void ResetingController::Reset(bool sendEvent) {
    for (IResetable* resetable : _resetableObjectsOnSegment) resetable->ResetObject();
    // Raised last, so listeners find every object already put back.
    SegmentRestarted.Raise(sendEvent);
}

}  // namespace wirecity
