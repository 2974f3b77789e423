#pragma once
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class Animator;
}

namespace wirecity {

class NeonsConfig;

// Sets a sign's animated figure going a while after the stage's result, won or lost, its speed
// along the authored curve.
class NeonAnimationController final : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool isAnimating() const { return _isAnimating; }

private:
    void OnStageFinished(int stageId, bool success);

    NeonsConfig* _neonsConfig = nullptr;
    engine::Animator* _animatorCached = nullptr;
    float _animationTimer = 0.0f;
    bool _isAnimating = false;
};

// Tells the tubes of a flat sign where the fade of their light starts and ends.
class NeonSignFlatFadeController final : public engine::Component {
public:
    engine::Node* start = nullptr;
    engine::Node* end = nullptr;

    void Reflect(engine::FieldVisitor& v) override {
        v("start", start);
        v("end", end);
    }

    void Start() override;
};

}  // namespace wirecity
