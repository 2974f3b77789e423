#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

// The main menu's start button: asks for play of the built stage to begin.
class StartGameButton final : public engine::Component {
public:
    static inline Event<> RequestGameStart{"StartGameButton.RequestGameStart"};
};

}  // namespace wirecity
