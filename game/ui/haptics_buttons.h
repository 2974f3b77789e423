#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/ui/audio_buttons.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class Haptics;

// Whether the player's haptics switch is on: the saved choice, or without one whether the
// device can vibrate at all. The switch and the controller read it alike, so what the switch
// shows is what the player feels.
bool HapticsSwitchIsOn(const engine::KeyValueStore* store, const Haptics* haptics);

// Switches vibration on or off, saves the choice and tells the controller.
class ToggleHapticsButton final : public engine::Component {
public:
    static inline Event<bool> HapticsToggled{"ToggleHapticsButton.HapticsToggled"};

    TogglePictures pictures;

    void Reflect(engine::FieldVisitor& v) override { pictures.Reflect(v); }
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::KeyValueStore* _store = nullptr;
    Haptics* _haptics = nullptr;
    engine::Button* _button = nullptr;
    engine::Image* _buttonImage = nullptr;
    bool _currentlyActive = true;
};

// Makes its button vibrate when clicked.
class HapticFeedbackButton final : public engine::Component {
public:
    static inline Event<> RequestHapticFeedback{"HapticFeedbackButton.RequestHapticFeedback"};

    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
};

}  // namespace wirecity
