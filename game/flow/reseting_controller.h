#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

// Puts the current segment back as authored, on the player's reset or after a lost stage.
class ResetingController final : public engine::Component {
public:
    // true when the player chose the reset, false on the way back from a lost stage.
    static inline Event<bool> SegmentRestarted{"ResetingController.SegmentRestarted"};
};

}  // namespace wirecity
