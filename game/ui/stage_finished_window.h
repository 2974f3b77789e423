#pragma once
#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
}

namespace wirecity {

class Window;

// The stage result screen: opens on a result showing the win or the loss look, closes when the
// next stage loads or the segment is restarted.
class StageFinishedWindow final : public engine::Component {
public:
    engine::CanvasGroup* successState = nullptr;
    engine::CanvasGroup* failureState = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStageFinished(int stageId, bool success);
    void OnLoadingMenuStarted();
    void OnSegmentRestarted(bool sendEvent);

    Window* _targetWindow = nullptr;
};

}  // namespace wirecity
