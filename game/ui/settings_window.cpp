/*
 * Raises RequestInputBlock with true when the window on its node opens and with false when it
 * closes.
 */
#include "game/ui/settings_window.h"

#include "engine/scene/type_registry.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SettingsWindow);

void SettingsWindow::Awake() {
    _targetWindow = GetComponent<Window>();
    // Without a window nothing is subscribed, so no block is ever raised; OnDestroy mirrors the
    // same check.
    if (!_targetWindow) return;
    _targetWindow->Opened.Subscribe<&SettingsWindow::OnOpened>(this);
    _targetWindow->Closed.Subscribe<&SettingsWindow::OnClosed>(this);
}

void SettingsWindow::OnDestroy() {
    if (!_targetWindow) return;
    _targetWindow->Opened.Unsubscribe<&SettingsWindow::OnOpened>(this);
    _targetWindow->Closed.Unsubscribe<&SettingsWindow::OnClosed>(this);
}

void SettingsWindow::OnOpened() { RequestInputBlock.Raise(true); }

void SettingsWindow::OnClosed() { RequestInputBlock.Raise(false); }

}  // namespace wirecity
