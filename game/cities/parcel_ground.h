#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Renderer;
}

namespace wirecity {

// The ground of a parcel: lit when the parcel is finished, blinking once the city is complete.
class ParcelGround final : public engine::Component {
public:
    void Awake() override;
    void Update(float dt) override;

    void SetLitState(bool isLit);
    void PlayCityFinishedAnimation(int parcelId);

    float litState() const;
    bool isAnimating() const { return _isAnimating; }

private:
    engine::Renderer* _renderer = nullptr;
    int _parcelId = 0;
    bool _isAnimating = false;
    float _animationTimer = 0.0f;
};

// Decorations of a parcel that light with its ground.
class ParcelProps final : public engine::Component {
public:
    void Awake() override;
    void SetLitState(bool isLit);

    const std::vector<engine::Renderer*>& renderers() const { return _renderers; }

private:
    std::vector<engine::Renderer*> _renderers;
};

}  // namespace wirecity
