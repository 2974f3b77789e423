#pragma once
#include "engine/scene/component.h"

namespace wirecity {

class Window;

// The screen over the board while a stage is played.
class GameplayWindow final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageStarted(int stageId);
    void OnStageFinished(int stageId, bool success);
    void OnSegmentRestarted(bool sendEvent);

    Window* _targetWindow = nullptr;
};

}  // namespace wirecity
