#pragma once
#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
}

namespace wirecity {

// Keeps a screen invisible while the debug panel hides the interface, whatever its own fading
// does, so a video of the board shows no interface.
class DebugWindowHideController final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void OnEndOfFrame() override;

    bool isHiding() const { return _isHiding; }

private:
    void OnHideRequested() { _isHiding = true; }
    void OnShowRequested() { _isHiding = false; }

    engine::CanvasGroup* _group = nullptr;
    bool _isHiding = false;
};

}  // namespace wirecity
