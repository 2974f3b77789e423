/*
 * Lets the player switch vibration on or off and lets other buttons request a vibration when
 * clicked. Unlike the audio toggles, the haptics switch owns its state: it reads the saved choice
 * in Awake, then flips, draws, saves and announces it on a click.
 */
#include "game/ui/haptics_buttons.h"

#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/platform/haptics.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ToggleHapticsButton);
ENGINE_REGISTER_COMPONENT(HapticFeedbackButton);

namespace {
constexpr const char* kHapticsEnabledKey = "HapticsEnabled";
}

bool HapticsSwitchIsOn(const engine::KeyValueStore* store, const Haptics* haptics) {
    const int unsaved = haptics && haptics->IsSupported() ? 1 : 0;
    // A saved 0 turns haptics off even on a supported device; with nothing saved, a supported
    // device gives 1 and so on. Without a store, device support decides alone.
    return (store ? store->GetInt(kHapticsEnabledKey, unsaved) : unsaved) == 1;
}

void ToggleHapticsButton::Inject(engine::Container& container) {
    _store = container.Resolve<engine::KeyValueStore>();
    _haptics = container.Resolve<Haptics>();
}

void ToggleHapticsButton::Awake() {
    _button = GetComponent<engine::Button>();
    _buttonImage = GetComponent<engine::Image>();
    // Inject must have run by now: with both pointers still null, this would yield off.
    _currentlyActive = HapticsSwitchIsOn(_store, _haptics);
    pictures.Show(_currentlyActive, _buttonImage);
    if (_button) _button->onClick.Subscribe<&ToggleHapticsButton::OnClick>(this);
}

void ToggleHapticsButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&ToggleHapticsButton::OnClick>(this);
}

void ToggleHapticsButton::OnClick() {
    _currentlyActive = !_currentlyActive;
    pictures.Show(_currentlyActive, _buttonImage);
    // Saved before the event is raised, so a listener calling HapticsSwitchIsOn reads the new
    // choice.
    if (_store) _store->SetInt(kHapticsEnabledKey, _currentlyActive ? 1 : 0);
    HapticsToggled.Raise(_currentlyActive);
}

void HapticFeedbackButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&HapticFeedbackButton::OnClick>(this);
}

void HapticFeedbackButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&HapticFeedbackButton::OnClick>(this);
}

void HapticFeedbackButton::OnClick() { RequestHapticFeedback.Raise(); }

}  // namespace wirecity
