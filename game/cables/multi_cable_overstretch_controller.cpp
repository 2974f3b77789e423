/*
 * Gathers the cables found from its node on waking, keeps each one's tips in a map keyed by cable,
 * and stays subscribed to their over-stretch events until it is destroyed.
 */
#include "game/cables/multi_cable_overstretch_controller.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/cable_tip_view.h"
#include "game/cables/cable_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(MultiCableOverstretchController);

void MultiCableOverstretchController::Awake() {
    _cablesViews = node().GetComponentsInChildren<CableView>(true);
    for (CableView* cable : _cablesViews) {
        _cableTipsInCables[cable] = cable->node().GetComponentsInChildren<CableTipView>(true);
        cable->Overstretched.Subscribe<&MultiCableOverstretchController::OnCableOverstretched>(this);
    }
}

void MultiCableOverstretchController::OnDestroy() {
    for (CableView* cable : _cablesViews) {
        cable->Overstretched.Unsubscribe<&MultiCableOverstretchController::OnCableOverstretched>(this);
    }
}

// An unknown cable gets a shared empty list, so the returned reference stays valid, and find,
// unlike operator[], adds no entry.
const std::vector<CableTipView*>& MultiCableOverstretchController::TipsOf(CableView* cable) const {
    static const std::vector<CableTipView*> kNone;
    auto it = _cableTipsInCables.find(cable);
    return it == _cableTipsInCables.end() ? kNone : it->second;
}

}  // namespace wirecity
