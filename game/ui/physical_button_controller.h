#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Button;
}

namespace wirecity {

class PublisherSdk;
class Window;

// Turns the device's keys into game events; the back key goes to the publisher SDK first.
class PhysicalButtonController final : public engine::Component {
public:
    static inline Event<int> ButtonPressed{"PhysicalButtonController.ButtonPressed"};

    std::vector<int> handledKeys;

    void Reflect(engine::FieldVisitor& v) override { v("handledKeys", handledKeys); }
    void Inject(engine::Container& container) override;
    void Update(float dt) override;

private:
    PublisherSdk* _sdk = nullptr;
};

// Presses its button when its key comes while the button's window is open.
class PhysicalButton final : public engine::Component {
public:
    int triggerKey = 27;

    void Reflect(engine::FieldVisitor& v) override { v("triggerKey", triggerKey); }
    void Awake() override;
    void OnDestroy() override;

private:
    void OnButtonPressed(int keyCode);

    engine::Button* _button = nullptr;
    Window* _parentWindow = nullptr;
};

}  // namespace wirecity
