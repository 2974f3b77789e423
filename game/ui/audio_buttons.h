#pragma once
#include <string>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace wirecity {

// The pictures of an on/off button: its icon always, its own background only when authored.
struct TogglePictures {
    engine::Image* iconImage = nullptr;
    std::string iconActiveSprite;
    std::string iconInactiveSprite;
    std::string buttonActiveSprite;
    std::string buttonInactiveSprite;

    void Reflect(engine::FieldVisitor& v);
    void Show(bool active, engine::Image* buttonImage) const;
};

// Switches the music on or off; shows what the music controller answers.
class MusicEnabledToggle final : public engine::Component {
public:
    static inline Event<> MusicToggle{"MusicEnabledToggle.MusicToggle"};

    TogglePictures pictures;

    void Reflect(engine::FieldVisitor& v) override { pictures.Reflect(v); }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();
    void OnMusicEnabled(bool enabled);

    engine::Button* _button = nullptr;
    engine::Image* _buttonImage = nullptr;
    bool _currentlyActive = true;
};

// Switches the sound effects on or off; shows what the sound controller answers.
class SFXEnabledToggle final : public engine::Component {
public:
    static inline Event<> SfxToggled{"SFXEnabledToggle.SfxToggled"};

    TogglePictures pictures;

    void Reflect(engine::FieldVisitor& v) override { pictures.Reflect(v); }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();
    void OnSoundEffectsEnabled(bool enabled);

    engine::Button* _button = nullptr;
    engine::Image* _buttonImage = nullptr;
    bool _currentlyActive = true;
};

// Makes its button click audibly: positive, negative or purchase, the first that is set.
class SFXButton final : public engine::Component {
public:
    static inline Event<> RequestPositiveSoundEffect{"SFXButton.RequestPositiveSoundEffect"};
    static inline Event<> RequestNegativeSoundEffect{"SFXButton.RequestNegativeSoundEffect"};
    static inline Event<> RequestPurchaseSoundEffect{"SFXButton.RequestPurchaseSoundEffect"};

    bool isPositive = true;
    bool isNegative = false;
    bool isPurchase = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("isPositive", isPositive);
        v("isNegative", isNegative);
        v("isPurchase", isPurchase);
    }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
};

}  // namespace wirecity
