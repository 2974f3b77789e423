/*
 * Collects the attachment points found from its node once, on waking, and passes a single on or
 * off flag to each of them on request.
 */
#include "game/cables/electro_cable_view.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroCableView);

void ElectroCableView::Awake() { _attachablePoints = node().GetComponentsInChildren<AttachementPoint>(); }

void ElectroCableView::ToggleAttachementPoints(bool canAttach) {
    for (AttachementPoint* point : _attachablePoints) point->ToggleAttaching(canAttach);
}

}  // namespace wirecity
