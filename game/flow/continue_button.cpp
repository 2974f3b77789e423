/*
 * Counts a timer down each frame and turns a press into RequestNextStage once it has run out. The
 * parent window's Opened event sets the timer back to one second.
 */
#include "game/flow/continue_button.h"

#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ContinueButton);

void ContinueButton::Awake() {
    _button = GetComponent<engine::Button>();
    _parentWindow = GetComponentInParent<Window>();
    if (_button) _button->onClick.Subscribe<&ContinueButton::OnClick>(this);
    if (_parentWindow) _parentWindow->Opened.Subscribe<&ContinueButton::OnWindowOpened>(this);
}

void ContinueButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&ContinueButton::OnClick>(this);
    if (_parentWindow) _parentWindow->Opened.Unsubscribe<&ContinueButton::OnWindowOpened>(this);
}

// Goes on below zero, which OnClick treats as ready just like zero.
void ContinueButton::Update(float dt) { _interactiveTimer -= dt; }

void ContinueButton::OnClick() {
    if (_interactiveTimer > 0.0f) return;
    RequestNextStage.Raise();
}

}  // namespace wirecity
