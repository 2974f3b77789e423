/*
 * Lets the Back key toggle the quit prompt and lets a button end the application. The key arrives
 * through PhysicalButtonController's ButtonPressed event, so a press the publisher SDK consumed
 * does not get here. The prompt's Opened and Closed events raise the input block that
 * SettingsWindow declares, whichever way the prompt was opened or closed.
 */
#include "game/ui/quit_game_window.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "game/ui/physical_button_controller.h"
#include "game/ui/settings_window.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(QuitGameWindow);
ENGINE_REGISTER_COMPONENT(QuitGameButton);

void QuitGameWindow::Reflect(engine::FieldVisitor& v) { v("blockingPopUps", blockingPopUps); }

void QuitGameWindow::Awake() {
    _window = GetComponent<Window>();
    // Subscribed even without a window, which is why OnButtonPressed checks _window itself and
    // OnDestroy unsubscribes before its early return.
    PhysicalButtonController::ButtonPressed.Subscribe<&QuitGameWindow::OnButtonPressed>(this);
    if (!_window) return;
    _window->Opened.Subscribe<&QuitGameWindow::OnOpened>(this);
    _window->Closed.Subscribe<&QuitGameWindow::OnClosed>(this);
}

void QuitGameWindow::OnDestroy() {
    PhysicalButtonController::ButtonPressed.Unsubscribe<&QuitGameWindow::OnButtonPressed>(this);
    if (!_window) return;
    _window->Opened.Unsubscribe<&QuitGameWindow::OnOpened>(this);
    _window->Closed.Unsubscribe<&QuitGameWindow::OnClosed>(this);
}

// Hung on the window's event rather than on the key handler, so a close from elsewhere also lifts
// the block.
void QuitGameWindow::OnOpened() { SettingsWindow::RequestInputBlock.Raise(true); }

void QuitGameWindow::OnClosed() { SettingsWindow::RequestInputBlock.Raise(false); }

void QuitGameWindow::OnButtonPressed(int keyCode) {
    if (keyCode != engine::KeyCode::Back || !_window) return;
    // A pop-up whose own back button closed it a moment ago in this frame still had the key.
    for (const Window* popUp : blockingPopUps) {
        // One such pop-up is enough to leave the prompt as it is, whether open or closed. Null
        // entries in the list are skipped.
        if (popUp && popUp->IsOpenedThisFrame()) return;
    }
    if (_window->IsOpened()) _window->Close();
    else _window->Open();
}

void QuitGameButton::Inject(engine::Container& container) {
    _application = container.Resolve<engine::Application>();
}

void QuitGameButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&QuitGameButton::OnClick>(this);
}

void QuitGameButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&QuitGameButton::OnClick>(this);
}

void QuitGameButton::OnClick() {
    engine::Log::Info("The player quits the game");
    // Resolve may leave no application; the click is then only logged.
    if (_application) _application->Quit();
}

}  // namespace wirecity
