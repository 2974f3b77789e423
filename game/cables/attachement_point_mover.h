#pragma once
#include "engine/scene/component.h"
#include "game/flow/reseting_controller.h"

namespace wirecity {

class AttachementPoint;
class AttachementPointsConfig;

// Slides the socket below it back and forth along its parent's forward axis while it is free;
// it stops where it is when a tip plugs in and goes on when the tip leaves.
class AttachementPointMover final : public engine::Component, public IResetable {
public:
    float moveDistance = 0.4f;
    float timeOffset = 0.0f;  // radians
    float speedMultiplier = 1.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("moveDistance", moveDistance);
        v("timeOffset", timeOffset);
        v("speedMultiplier", speedMultiplier);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Back to the start of the slide, moving.
    void ResetObject() override;
    bool isMoving() const { return _isMoving; }

private:
    void OnAttached(AttachementPoint* point);
    void OnDetached(AttachementPoint* point);

    AttachementPointsConfig* _config = nullptr;
    AttachementPoint* _attachementPoint = nullptr;
    engine::Node* _transformCached = nullptr;
    float _moveTimer = 0.0f;
    bool _isMoving = true;
};

}  // namespace wirecity
