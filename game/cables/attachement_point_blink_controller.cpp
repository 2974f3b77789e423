/*
 * Switches the blinking of one pin's materials as the chosen socket changes. Every listening pin
 * gets the same event and compares the chosen socket with its own parent socket, so one event both
 * starts the new blink and stops the old one. A pin hidden at Awake never subscribes and stays out
 * of this, even if shown later.
 */
#include "game/cables/attachement_point_blink_controller.h"

#include "engine/render/renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_controller.h"
#include "game/cables/blinking.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(AttachementPointBlinkController);

void AttachementPointBlinkController::Inject(engine::Container& container) {
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void AttachementPointBlinkController::Awake() {
    // A pin that starts hidden is not the one the player sees.
    if (!node().activeInHierarchy()) return;
    _meshRenderer = GetComponent<engine::Renderer>();
    _parentAttachementPoint = GetComponentInParent<AttachementPoint>();
    AttachementPointsController::ClosestAttachementPointChanged
        .Subscribe<&AttachementPointBlinkController::OnClosestAttachementPointChanged>(this);
    _listening = true;
}

void AttachementPointBlinkController::OnDestroy() {
    // Awake may have returned before subscribing, and then there is nothing to undo.
    if (!_listening) return;
    AttachementPointsController::ClosestAttachementPointChanged
        .Unsubscribe<&AttachementPointBlinkController::OnClosestAttachementPointChanged>(this);
}

void AttachementPointBlinkController::OnClosestAttachementPointChanged(AttachementPoint* point) {
    // A null point means no socket is chosen, which stops the blinking.
    ToggleBlinking(point == _parentAttachementPoint);
}

void AttachementPointBlinkController::ToggleBlinking(bool shouldBlink) {
    SetAnimateOnAllMaterials(_store, _meshRenderer, shouldBlink);
}

}  // namespace wirecity
