/*
 * Switches the blink on a tip's mesh in answer to static events for picking up, releasing and a
 * change of closest socket. Awake looks up the tip and its socket and subscribes; the handlers
 * compare the event's argument with those two and pass the result to ToggleBlinking. _grabbed
 * carries the held state between events.
 */
#include "game/cables/cable_tip_blink_controller.h"

#include "engine/render/renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_controller.h"
#include "game/cables/blinking.h"
#include "game/cables/cable_tip_view.h"
#include "game/input/input_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CableTipBlinkController);

void CableTipBlinkController::Inject(engine::Container& container) {
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void CableTipBlinkController::Awake() {
    _meshRenderer = GetComponent<engine::Renderer>();
    // The tip template puts this mesh two levels below the tip, beside the tip's own socket.
    engine::Node* parent = node().parent();
    engine::Node* tipNode = parent ? parent->parent() : nullptr;
    _parentAttachementPoint = tipNode ? tipNode->GetComponentInChildren<AttachementPoint>() : nullptr;
    _parentCableTip = GetComponentInParent<CableTipView>();
    // A mesh inactive at this moment takes no subscriptions, and _listening stays false so that
    // OnDestroy doesn't remove what was never added.
    if (!node().activeInHierarchy()) return;
    InputController::CableSelected.Subscribe<&CableTipBlinkController::OnCablePickedUp>(this);
    InputController::CableDeselected.Subscribe<&CableTipBlinkController::OnCableReleased>(this);
    AttachementPointsController::ClosestAttachementPointChanged
        .Subscribe<&CableTipBlinkController::OnApprochedAttachementPointChanged>(this);
    _listening = true;
}

void CableTipBlinkController::OnDestroy() {
    if (!_listening) return;
    InputController::CableSelected.Unsubscribe<&CableTipBlinkController::OnCablePickedUp>(this);
    InputController::CableDeselected.Unsubscribe<&CableTipBlinkController::OnCableReleased>(this);
    AttachementPointsController::ClosestAttachementPointChanged
        .Unsubscribe<&CableTipBlinkController::OnApprochedAttachementPointChanged>(this);
}

void CableTipBlinkController::OnCablePickedUp(CableTipView* tip) {
    // The event is static and shared by all tips, so a pick-up of another one must be filtered
    // out.
    if (tip != _parentCableTip) return;
    ToggleBlinking(true);
    _grabbed = true;
}

void CableTipBlinkController::OnCableReleased(CableTipView* tip) {
    if (tip != _parentCableTip) return;
    ToggleBlinking(false);
    _grabbed = false;
}

void CableTipBlinkController::OnApprochedAttachementPointChanged(AttachementPoint* point) {
    // Without _grabbed, a held tip would stop blinking as soon as the closest socket became one
    // other than its own.
    ToggleBlinking(point == _parentAttachementPoint || _grabbed);
}

void CableTipBlinkController::ToggleBlinking(bool shouldBlink) {
    SetAnimateOnAllMaterials(_store, _meshRenderer, shouldBlink);
}

}  // namespace wirecity
