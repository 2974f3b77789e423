#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Animator;
}

namespace wirecity {

class ElectroColorTarget;
class SegmentView;

// Lights a power-box model up when its box is powered, or only once its whole segment is done:
// a boolean "LitUp" on the model's animator, or a float "Blend" that eases over half a second.
class SkinPowerBoxAnimationController final : public engine::Component {
public:
    bool animateOnlyOnStageFinish = false;
    bool useBlendTree = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("animateOnlyOnStageFinish", animateOnlyOnStageFinish);
        v("useBlendTree", useBlendTree);
    }

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool isAnimating() const { return _isAnimating; }
    float blendValue() const { return _blendValue; }

private:
    void OnSegmentFinished(SegmentView* segment, int segmentId);
    void OnTargetFinishedChanged(bool finished);

    ElectroColorTarget* _parentTarget = nullptr;
    SegmentView* _parentSegment = nullptr;
    engine::Animator* _animator = nullptr;
    bool _isAnimating = false;
    float _blendValue = 0.0f;
    static constexpr float _blendSpeed = 2.0f;
};

}  // namespace wirecity
