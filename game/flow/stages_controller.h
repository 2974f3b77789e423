#pragma once
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/flow/stage_config.h"

namespace wirecity {

// Knows which stage the player is on: builds it, starts it, decides its result once, moves on.
class StagesController final : public engine::Component {
public:
    static inline Event<int, StageConfig*> RequestStageSpawn{"StagesController.RequestStageSpawn"};
    static inline Event<int> StageStarted{"StagesController.StageStarted"};
    static inline Event<float> StageProgressChanged{"StagesController.StageProgressChanged"};
    static inline Event<int, bool> StageFinished{"StagesController.StageFinished"};
    static inline Event<> LoadingMenuStarted{"StagesController.LoadingMenuStarted"};
    static inline Event<> LoadingStageStarted{"StagesController.LoadingStageStarted"};
};

}  // namespace wirecity
