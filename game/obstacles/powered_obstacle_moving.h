#pragma once
#include "engine/scene/component.h"
#include "game/flow/reseting_controller.h"
#include "game/obstacles/powerable.h"

namespace wirecity {

class ElectroColorConfig;
class PoweredObstacleConnector;
class PoweredObstaclesConfig;

// A slider: while powered, its moving node swings along its parent's x axis between 0 and
// moveDistance, easing in and out; without power it slows to a stop where it is.
class PoweredObstacleMoving final : public engine::Component, public IResetable, public IPowerable {
public:
    engine::Node* movingTransform = nullptr;
    float moveDistance = 0.5f;
    float speedMultiplier = 1.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("movingTransform", movingTransform);
        v("moveDistance", moveDistance);
        v("speedMultiplier", speedMultiplier);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void TogglePower(bool isPowered) override { _isPowered = isPowered; }
    void ResetObject() override;

    float currentMoveTimer() const { return _currentMoveTimer; }
    float currentMoveSpeed() const { return _currentMoveSpeed; }
    float startingMoveTimer() const { return _startingMoveTimer; }
    bool isPowered() const { return _isPowered; }

    // Where the moving node stands along its axis at a phase, from 0 to moveDistance.
    float OffsetAt(float phase) const;
    // Where it comes to rest if the power goes after another lead seconds at the present speed.
    float CoastingOffset(float lead) const;

private:
    void OnPoweredChanged(bool powered, ElectroColorConfig*) { _isPowered = powered; }

    PoweredObstaclesConfig* _config = nullptr;
    PoweredObstacleConnector* _poweringConnector = nullptr;
    float _currentMoveTimer = 0.0f;
    float _currentMoveSpeed = 0.0f;
    float _startingDistance = 0.05f;
    bool _isPowered = false;
    float _startingMoveTimer = 0.0f;
};

// A turntable: while powered, its rotating node turns about its own up axis.
class PoweredObstacleRotating final : public engine::Component, public IResetable, public IPowerable {
public:
    engine::Node* rotatingTransform = nullptr;
    float speedMultiplier = 1.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("rotatingTransform", rotatingTransform);
        v("speedMultiplier", speedMultiplier);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void TogglePower(bool isPowered) override { _isPowered = isPowered; }
    void ResetObject() override;

    float currentRotateSpeed() const { return _currentRotateSpeed; }
    bool isPowered() const { return _isPowered; }

private:
    void OnPoweredChanged(bool powered, ElectroColorConfig*) { _isPowered = powered; }

    PoweredObstaclesConfig* _config = nullptr;
    PoweredObstacleConnector* _poweringConnector = nullptr;
    bool _isPowered = false;
    float _currentRotateSpeed = 0.0f;
    engine::Quat _startingRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace wirecity
