/*
 * Watches the targets of one segment and reports when all of them are achieved. A check request
 * starts a countdown, Update runs it down, and CheckTargets then raises AllTargetsAchieved or
 * stays silent. Connectors and targets point back to this view, so both sides must let go:
 * OnDestroy clears their pointers, and the Forget methods drop theirs from the lists.
 */
#include "game/flow/segment_view.h"

#include <algorithm>

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_target.h"
#include "game/colors/electro_colors_controller.h"
#include "game/flow/segments_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentView);

void SegmentView::Inject(engine::Container& container) { _config = &container.Require<SegmentsConfig>(*this); }

void SegmentView::Awake() {
    // Every component of the template exists by now, so the connectors below are all found.
    _connectorsInSegment = node().GetComponentsInChildren<ElectroColorConnector>(false);
    for (ElectroColorConnector* connector : _connectorsInSegment) connector->_segment = this;
    // The event is static, so a request reaches every living view, not just the one whose segment
    // changed.
    ElectroColorsController::RequestTargetsCheck.Subscribe<&SegmentView::OnTargetsCheckRequested>(this);
}

void SegmentView::OnDestroy() {
    ElectroColorsController::RequestTargetsCheck.Unsubscribe<&SegmentView::OnTargetsCheckRequested>(this);
    for (ElectroColorConnector* connector : _connectorsInSegment) connector->_segment = nullptr;
    for (ElectroColorTarget* target : _targetsInSegment) target->_segment = nullptr;
}

const std::vector<ElectroColorTarget*>& SegmentView::GetTargetsInSegment() {
    // Searched on first use and kept after that; while the list is empty, each call searches
    // again.
    if (_targetsInSegment.empty()) {
        _targetsInSegment = node().GetComponentsInChildren<ElectroColorTarget>(false);
        for (ElectroColorTarget* target : _targetsInSegment) target->_segment = this;
    }
    return _targetsInSegment;
}

ElectroColorConfig* SegmentView::GetOutputColor() {
    const auto& targets = GetTargetsInSegment();
    // The first target found speaks for the whole segment.
    return targets.empty() ? nullptr : targets.front()->expectedColor;
}

engine::Vec3 SegmentView::GetWorldPosition() const { return node().position(); }

void SegmentView::ForgetConnector(const ElectroColorConnector* connector) {
    std::erase(_connectorsInSegment, connector);
}

void SegmentView::ForgetTarget(const ElectroColorTarget* target) { std::erase(_targetsInSegment, target); }

void SegmentView::OnTargetsCheckRequested() {
    _checkScheduled = true;
    // Each request starts the wait over: with a delay of 1 s, requests at 0 and 0.6 s give one
    // check at about 1.6 s.
    _checkTimer = _config->segmentCheckDelay;
}

void SegmentView::Update(float dt) {
    if (!_checkScheduled) return;
    _checkTimer -= dt;
    if (_checkTimer > 0.0f) return;
    // Cleared before the check, so a request made by a listener during it schedules a new one
    // instead of being lost.
    _checkScheduled = false;
    CheckTargets();
}

// One target short of its goal ends the check without an event, and only a new request brings
// another. A segment without targets passes.
void SegmentView::CheckTargets() {
    for (ElectroColorTarget* target : GetTargetsInSegment()) {
        if (!target->IsTargetAchieved()) return;
    }
    AllTargetsAchieved.Raise(this);
}

}  // namespace wirecity
