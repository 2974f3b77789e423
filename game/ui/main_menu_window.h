#pragma once
#include "engine/scene/component.h"

namespace wirecity {

class StageConfig;
class Window;

// The main menu: open while a built stage waits for the start button.
class MainMenuWindow final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageSpawnRequested(int stageId, StageConfig* config);
    void OnStageStarted(int stageId);

    Window* _targetWindow = nullptr;
};

}  // namespace wirecity
