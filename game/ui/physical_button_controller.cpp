/*
 * Polls the configured keys each frame and broadcasts presses through the static ButtonPressed
 * event. Each PhysicalButton listens and clicks its own Button when the key matches, the button is
 * interactable and its parent window is open.
 */
#include "game/ui/physical_button_controller.h"

#include "engine/input/input.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(PhysicalButtonController);
ENGINE_REGISTER_COMPONENT(PhysicalButton);

void PhysicalButtonController::Inject(engine::Container& container) { _sdk = &container.Require<PublisherSdk>(*this); }

void PhysicalButtonController::Update(float) {
    for (const int key : handledKeys) {
        if (!engine::Input::KeyDown(key)) continue;
        if (key == engine::KeyCode::Back) {
            if (!_sdk->ConsumeBackPress()) ButtonPressed.Raise(key);
            // Ends the whole pass, whether or not the SDK took the key, so keys listed after Back
            // are not looked at in this frame.
            return;
        }
        ButtonPressed.Raise(key);
    }
}

void PhysicalButton::Awake() {
    _button = GetComponent<engine::Button>();
    _parentWindow = GetComponentInParent<Window>();
    PhysicalButtonController::ButtonPressed.Subscribe<&PhysicalButton::OnButtonPressed>(this);
}

void PhysicalButton::OnDestroy() {
    PhysicalButtonController::ButtonPressed.Unsubscribe<&PhysicalButton::OnButtonPressed>(this);
}

void PhysicalButton::OnButtonPressed(int keyCode) {
    if (keyCode != triggerKey || !_button || !_button->IsInteractable()) return;
    // A button with no Window above it never answers a key.
    if (!_parentWindow || !_parentWindow->IsOpened()) return;
    _button->Click();
}

}  // namespace wirecity
