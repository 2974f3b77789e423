/*
 * Waits out a short delay counted in Update, then until the target socket's node is active, and
 * sends the tip into it once; ResetObject arms the sequence again.
 */
#include "game/cables/cable_tip_auto_attach_on_start.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CableTipAutoAttachOnStart);

void CableTipAutoAttachOnStart::Reflect(engine::FieldVisitor& v) {
    v("targetPoint", targetPoint);
}

void CableTipAutoAttachOnStart::Awake() { _cableTip = GetComponent<CableTipView>(); }

void CableTipAutoAttachOnStart::Update(float dt) {
    if (!targetPoint || _connected || !_cableTip) return;
    if (_connectDelay > 0.0f) {
        _connectDelay -= dt;
        return;
    }
    if (!targetPoint->node().activeInHierarchy()) return;
    _connected = true;
    // Comes first because it records the pose the flight starts from, which AutoAttachOnStart does
    // not.
    _cableTip->SetSnapPoint(targetPoint->GetConnectPosition(), targetPoint->GetConnectRotation());
    _cableTip->AutoAttachOnStart(targetPoint);
}

void CableTipAutoAttachOnStart::ResetObject() {
    _connected = false;
    _connectDelay = 0.1f;
}

}  // namespace wirecity
