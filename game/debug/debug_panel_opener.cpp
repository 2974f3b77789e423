/*
 * Counts quick taps on a button in OnClick, timed by Update, and shows the panel at tapsToOpen;
 * the key toggles it directly.
 */
#include "game/debug/debug_panel_opener.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(DebugPanelOpener);

void DebugPanelOpener::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&DebugPanelOpener::OnClick>(this);
}

void DebugPanelOpener::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&DebugPanelOpener::OnClick>(this);
}

// Real time, so taps count the same however fast the game runs, even standing still.
void DebugPanelOpener::Update(float) {
    _sinceLastTap += engine::Time::unscaledDeltaTime;
    if (openKey != 0 && panel && engine::Input::KeyDown(openKey)) panel->SetActive(!panel->activeSelf());
}

void DebugPanelOpener::OnClick() {
    // With five taps and a one-second limit, taps at 0, 0.5, 1.0, 1.5 and 2.0 seconds open the
    // panel, while a longer gap restarts the count at 1.
    _taps = _sinceLastTap <= tapInterval ? _taps + 1 : 1;
    _sinceLastTap = 0.0f;
    if (tapsToOpen <= 0 || _taps < tapsToOpen || !panel) return;
    _taps = 0;
    panel->SetActive(true);
}

}  // namespace wirecity
