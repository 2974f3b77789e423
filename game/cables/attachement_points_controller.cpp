/*
 * Keeps one candidate socket for the dragged tip and raises an event only when that candidate
 * changes. Starting a segment takes a snapshot of its sockets, each move of the drag target scans
 * that snapshot, and picking up, releasing or spawning new segments clears the candidate. Sockets
 * added to the segment after its start are not considered.
 */
#include "game/cables/attachement_points_controller.h"

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_config.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/input/input_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(AttachementPointsController);

void AttachementPointsController::Inject(engine::Container& container) {
    _config = &container.Require<AttachementPointsConfig>(*this);
    _cableConfig = &container.Require<CableConfig>(*this);
}

void AttachementPointsController::Awake() {
    SegmentsController::SegmentStarted.Subscribe<&AttachementPointsController::OnSegmentsStarted>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&AttachementPointsController::OnSegmentsSpawned>(this);
    InputController::CableTargetPositionChanged.Subscribe<&AttachementPointsController::OnTargetPointChanged>(this);
    InputController::CablePickedUp.Subscribe<&AttachementPointsController::OnCablePickedUp>(this);
    InputController::CableReleased.Subscribe<&AttachementPointsController::OnCableReleased>(this);
}

void AttachementPointsController::OnDestroy() {
    SegmentsController::SegmentStarted.Unsubscribe<&AttachementPointsController::OnSegmentsStarted>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&AttachementPointsController::OnSegmentsSpawned>(this);
    InputController::CableTargetPositionChanged.Unsubscribe<&AttachementPointsController::OnTargetPointChanged>(this);
    InputController::CablePickedUp.Unsubscribe<&AttachementPointsController::OnCablePickedUp>(this);
    InputController::CableReleased.Unsubscribe<&AttachementPointsController::OnCableReleased>(this);
}

void AttachementPointsController::OnSegmentsStarted(SegmentView* segment, int) {
    // A null segment leaves the list empty, so the next target move finds no candidate.
    _attachementPointsOnStage = segment ? segment->node().GetComponentsInChildren<AttachementPoint>()
                                        : std::vector<AttachementPoint*>();
}

void AttachementPointsController::OnSegmentsSpawned(const std::vector<SegmentView*>&) {
    // Both the list and the candidate hold plain pointers into the old boards, so both are dropped
    // together.
    _attachementPointsOnStage.clear();
    ClearClosest();
}

bool AttachementPointsController::IsWithinReach(const AttachementPoint& point, const engine::Vec3& target) const {
    // A squared distance, compared with distance2 to spare the root: 0.25 means a reach of 0.5.
    // Being near any one of the three shifted targets is enough.
    const float reach = _config->atractCableSqrDistance;
    const engine::Vec3 floorCheckOffset = _config->floorCheckOffset;
    const float displacement = _cableConfig->floorMovementDisplacement;
    const engine::Vec3 position = point.GetConnectPosition();
    return glm::distance2(position, target + engine::kWorldForward * displacement) <= reach ||
           glm::distance2(position, target + floorCheckOffset) <= reach ||
           glm::distance2(position, target) <= reach;
}

void AttachementPointsController::OnTargetPointChanged(CableTipView* tip, engine::Vec3 target) {
    const AttachementPoint* own = tip ? tip->attachementPoint : nullptr;
    // A tip without a point counts as female and so looks for male sockets.
    const bool tipIsMale = own && own->IsMale();
    AttachementPoint* chosen = nullptr;
    for (AttachementPoint* point : _attachementPointsOnStage) {
        if (!point->CanAttach()) continue;
        // This also rules out the tip's own point, should it be in the list, since it has its own
        // gender.
        if (point->IsMale() == tipIsMale) continue;
        if (IsWithinReach(*point, target)) {
            // The first match in list order wins, not the nearest: with sockets 0.4 and 0.1 away,
            // the one listed first is taken.
            chosen = point;
            break;
        }
    }
    if (chosen) {
        // The target moves often; staying on the same socket must not raise the event again.
        if (chosen == _currentClosestAttachementPoint) return;
        _currentClosestAttachementPoint = chosen;
        ClosestAttachementPointChanged.Raise(chosen);
    } else {
        ClearClosest();
    }
}

void AttachementPointsController::ClearClosest() {
    if (!_currentClosestAttachementPoint) return;
    // Cleared before the event, so a listener that asks for the current candidate gets null as
    // well.
    _currentClosestAttachementPoint = nullptr;
    ClosestAttachementPointChanged.Raise(nullptr);
}

void AttachementPointsController::OnCablePickedUp(CableTipView*) { ClearClosest(); }

void AttachementPointsController::OnCableReleased(CableTipView*) { ClearClosest(); }

}  // namespace wirecity
