#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class CanvasGroup;
class KeyValueStore;
}  // namespace engine

namespace wirecity {

// The fading panel of a screen: opens and closes its group of controls and says so. Screens
// keep their own behaviour in small companions that open and close the Window on their panel.
class Window final : public engine::Component {
public:
    Event<> Opened;
    Event<> Closed;

    bool openOnStart = false;
    bool skipAnimation = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("openOnStart", openOnStart);
        v("skipAnimation", skipAnimation);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Update(float dt) override;

    bool IsOpened() const { return _isOpened; }
    // Open now, or closed during this frame: a key that closed a pop-up is that pop-up's key.
    bool IsOpenedThisFrame() const;
    void Open();
    // Fades in after delay seconds; becomes interactive once fully shown, raises no Opened.
    void Open(float delay);
    void Close();
    // Stays fully shown but dead to touches for delay seconds, then fades out.
    void Close(float delay);

    engine::CanvasGroup& canvasGroup() const { return *_canvasGroup; }
    float animationTimer() const { return _animationTimer; }

private:
    void SetLive(bool live);

    engine::CanvasGroup* _canvasGroup = nullptr;
    engine::KeyValueStore* _store = nullptr;
    bool _hudHidden = false;
    bool _isOpened = false;
    float _animationTimer = 0.0f;
    int _closedFrame = -1;
    static constexpr float _animationSpeed = 10.0f;
};

}  // namespace wirecity
