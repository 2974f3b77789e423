#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace wirecity {

class SegmentView;

// Keeps the main camera framing the segment being played, from an authored offset: placed at
// once on a stage's first segment, glided to the next ones.
class BoardCamera final : public engine::Component {
public:
    engine::Vec3 offset{0.0f, 16.0f, -7.5f};
    engine::Vec3 rotation{62.0f, 0.0f, 0.0f};  // degrees
    float moveSpeed = 4.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("offset", offset);
        v("rotation", rotation);
        v("moveSpeed", moveSpeed);
    }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

private:
    void OnSegmentStarted(SegmentView* segment, int index);

    engine::Vec3 _targetPosition{0.0f};
    bool _hasTarget = false;
};

}  // namespace wirecity
