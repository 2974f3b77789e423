#pragma once
#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
}

namespace wirecity {

class StageConfig;

// The full-screen overlay that covers a stage being rebuilt: fades in from transparent when a
// loading starts, jumps to opaque and fades out when the stage starts.
class LoadingWindow final : public engine::Component {
public:
    // Also uncover a stage once it is built: for a main scene without a city view, whose
    // showing would otherwise end the loading.
    bool hideOnStageSpawn = false;

    void Reflect(engine::FieldVisitor& v) override { v("hideOnStageSpawn", hideOnStageSpawn); }
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool isVisible() const { return _isVisible; }
    float currentAlpha() const { return _currentAlpha; }

private:
    void Show();
    void Hide();
    void OnStageStarted(int stageId);
    void OnStageSpawnRequested(int stageId, StageConfig* config);

    engine::CanvasGroup* _windowCached = nullptr;
    float _currentAlpha = 0.0f;
    bool _isVisible = false;
    static constexpr float _showSpeed = 5.0f;
};

}  // namespace wirecity
