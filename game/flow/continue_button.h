#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

// The result window's continue button: asks for the next (or the same) stage.
class ContinueButton final : public engine::Component {
public:
    static inline Event<> RequestNextStage{"ContinueButton.RequestNextStage"};
};

}  // namespace wirecity
