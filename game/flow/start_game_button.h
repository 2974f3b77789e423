#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Button;
}

namespace wirecity {

// The main menu's start button: asks for play of the built stage to begin.
class StartGameButton final : public engine::Component {
public:
    static inline Event<> RequestGameStart{"StartGameButton.RequestGameStart"};

    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick() { RequestGameStart.Raise(); }

    engine::Button* _button = nullptr;
};

}  // namespace wirecity
