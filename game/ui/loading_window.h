#pragma once
#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
}

namespace wirecity {

// The full-screen overlay that covers a stage being rebuilt: fades in from transparent when a
// loading starts, jumps to opaque and fades out when the stage starts.
class LoadingWindow final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool isVisible() const { return _isVisible; }
    float currentAlpha() const { return _currentAlpha; }

private:
    void Show();
    void Hide();
    void OnStageStarted(int stageId);

    engine::CanvasGroup* _windowCached = nullptr;
    float _currentAlpha = 0.0f;
    bool _isVisible = false;
    static constexpr float _showSpeed = 5.0f;
};

}  // namespace wirecity
