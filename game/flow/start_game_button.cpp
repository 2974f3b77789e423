/*
 * Ties the click of the button found in Awake to RequestGameStart until OnDestroy; when none is
 * found, both methods do nothing.
 */
#include "game/flow/start_game_button.h"

#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(StartGameButton);

void StartGameButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&StartGameButton::OnClick>(this);
}

void StartGameButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&StartGameButton::OnClick>(this);
}

}  // namespace wirecity
