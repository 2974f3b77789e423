#pragma once
#include "engine/scene/component.h"

namespace wirecity {

// The number keys 1 to 9 set the game's time scale, from standing still to ten times as fast,
// unless a text field is being edited.
class DebugGameSpeedController final : public engine::Component {
public:
    static constexpr float kTimeScales[9] = {0.0f, 0.1f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f, 10.0f};

    void Update(float dt) override;
};

}  // namespace wirecity
