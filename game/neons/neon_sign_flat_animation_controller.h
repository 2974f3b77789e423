#pragma once
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

// The tubes of one step of a running light, shining together.
struct AnimatedRenderersSet {
    std::vector<engine::Renderer*> renderersSet;

    void Reflect(engine::FieldVisitor& v) { v("renderersSet", renderersSet); }
};

// A running light over a lit flat sign: every delayTime the next step shines and the others
// go dark, round and round.
class NeonSignFlatAnimationController final : public engine::Component {
public:
    static inline Event<> AnimationProgressed{"NeonSignFlatAnimationController.AnimationProgressed"};

    float delayTime = 0.33f;
    std::vector<AnimatedRenderersSet> renderersQueue;

    void Reflect(engine::FieldVisitor& v) override {
        v("delayTime", delayTime);
        v("renderersQueue", renderersQueue);
    }

    void Awake() override;
    void Update(float dt) override;

    void StartAnimation();
    void StopAnimation() { _isAnimating = false; }
    bool isAnimating() const { return _isAnimating; }
    int currentStep() const { return _currentRenderersIndex; }

private:
    void ProgressAnimation();

    std::vector<engine::Renderer*> _controlledRenderers;
    float _timer = 0.0f;
    int _currentRenderersIndex = -1;
    bool _isAnimating = false;
};

}  // namespace wirecity
