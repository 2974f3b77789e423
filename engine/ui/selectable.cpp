/*
 * Decides whether a widget takes input and tints its target graphic to match. The interface system
 * sets the pressed flag, and LateUpdate works the tint out anew from the current state, so a
 * change of state need not push a colour itself.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // The interface system holds plain pointers to the pressed and focused widgets, so it must
    // drop this one.
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->Forget(*this);
}

void Selectable::OnDestroy() {
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->Forget(*this);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !isDestroyPending() && CanvasGroup::Above(node()).interactable;
}

Color Selectable::CurrentTint() const {
    // Tested before the press, so a widget disabled while held shows the disabled colour.
    if (!IsInteractable()) return disabledColor;
    return _pressed ? pressedColor : normalColor;
}

void Selectable::LateUpdate(float) {
    if (targetGraphic) targetGraphic->SetTint(CurrentTint());
}

}  // namespace engine
