#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Button;
}

namespace wirecity {

class Window;

// The result window's continue button: asks for the next (or the same) stage. Presses in the
// first second after its window opens are dropped, so a tap meant for the board does not skip
// the result.
class ContinueButton final : public engine::Component {
public:
    static inline Event<> RequestNextStage{"ContinueButton.RequestNextStage"};

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    float interactiveTimer() const { return _interactiveTimer; }

private:
    void OnClick();
    void OnWindowOpened() { _interactiveTimer = 1.0f; }

    engine::Button* _button = nullptr;
    Window* _parentWindow = nullptr;
    float _interactiveTimer = 1.0f;
};

}  // namespace wirecity
