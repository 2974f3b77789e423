#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace wirecity {

class Window;

// Slides a panel's content up into place as its window opens, and back down as it closes.
class WindowPopUpAnimation final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void OnOpened();
    void OnClosed();

    Window* _parentWindow = nullptr;
    engine::Vec3 _startingLocalPosition{0.0f};
    bool _animating = false;
    bool _showing = false;
    float _animationTimer = 0.0f;
    static constexpr float _animationSpeed = 10.0f;
    static constexpr float _positionDisplacement = 30.0f;
};

}  // namespace wirecity
