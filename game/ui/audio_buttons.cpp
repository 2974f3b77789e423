/*
 * Turns button clicks into audio events and shows the on/off state the audio controllers announce.
 * A click on one of the two toggles raises its event and leaves the picture alone; the enabled
 * flag then arrives from MusicController or SFXController, is stored and is drawn through
 * TogglePictures. SFXButton keeps no state and just asks for a sound. Subscriptions made in Awake
 * are undone in OnDestroy with the same method and instance.
 */
#include "game/ui/audio_buttons.h"

#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/presentation/music_controller.h"
#include "game/presentation/sfx_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(MusicEnabledToggle);
ENGINE_REGISTER_COMPONENT(SFXEnabledToggle);
ENGINE_REGISTER_COMPONENT(SFXButton);

void TogglePictures::Reflect(engine::FieldVisitor& v) {
    v("iconImage", iconImage);
    v("iconActiveSprite", iconActiveSprite);
    v("iconInactiveSprite", iconInactiveSprite);
    v("buttonActiveSprite", buttonActiveSprite);
    v("buttonInactiveSprite", buttonInactiveSprite);
}

void TogglePictures::Show(bool active, engine::Image* buttonImage) const {
    if (iconImage) iconImage->sprite = active ? iconActiveSprite : iconInactiveSprite;
    // buttonActiveSprite alone decides for both states whether the background is swapped. When it
    // is empty, the button's image keeps the sprite it already has.
    if (buttonImage && !buttonActiveSprite.empty()) {
        buttonImage->sprite = active ? buttonActiveSprite : buttonInactiveSprite;
    }
}

void MusicEnabledToggle::Awake() {
    _button = GetComponent<engine::Button>();
    _buttonImage = GetComponent<engine::Image>();
    if (_button) _button->onClick.Subscribe<&MusicEnabledToggle::OnClick>(this);
    MusicController::MusicEnabled.Subscribe<&MusicEnabledToggle::OnMusicEnabled>(this);
}

void MusicEnabledToggle::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&MusicEnabledToggle::OnClick>(this);
    MusicController::MusicEnabled.Unsubscribe<&MusicEnabledToggle::OnMusicEnabled>(this);
}

// The picture changes only when the controller answers.
void MusicEnabledToggle::OnClick() { MusicToggle.Raise(); }

void MusicEnabledToggle::OnMusicEnabled(bool enabled) {
    _currentlyActive = enabled;
    pictures.Show(_currentlyActive, _buttonImage);
}

void SFXEnabledToggle::Awake() {
    _button = GetComponent<engine::Button>();
    _buttonImage = GetComponent<engine::Image>();
    if (_button) _button->onClick.Subscribe<&SFXEnabledToggle::OnClick>(this);
    SFXController::SoundEffectsEnabled.Subscribe<&SFXEnabledToggle::OnSoundEffectsEnabled>(this);
}

void SFXEnabledToggle::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&SFXEnabledToggle::OnClick>(this);
    SFXController::SoundEffectsEnabled.Unsubscribe<&SFXEnabledToggle::OnSoundEffectsEnabled>(this);
}

void SFXEnabledToggle::OnClick() { SfxToggled.Raise(); }

void SFXEnabledToggle::OnSoundEffectsEnabled(bool enabled) {
    _currentlyActive = enabled;
    pictures.Show(_currentlyActive, _buttonImage);
}

void SFXButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&SFXButton::OnClick>(this);
}

void SFXButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&SFXButton::OnClick>(this);
}

void SFXButton::OnClick() {
    // The order matters because isPositive defaults to true: a button with isPositive and
    // isPurchase both set raises the positive request. To get the purchase sound, both earlier
    // flags must be cleared. With all three cleared, a click raises nothing.
    if (isPositive) RequestPositiveSoundEffect.Raise();
    else if (isNegative) RequestNegativeSoundEffect.Raise();
    else if (isPurchase) RequestPurchaseSoundEffect.Raise();
}

}  // namespace wirecity
