#pragma once
#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/flow/reseting_controller.h"
#include "game/obstacles/powerable.h"

namespace engine {
class Collider;
}

namespace wirecity {

class CableView;
class LaserBeam;
class PoweredObstacleConnector;
class ElectroColorConfig;

// A laser with one or more beams, at most one on at a time: all off until its segment runs,
// then the current one, until the segment ends or a cable is cut.
class LaserObstacle final : public engine::Component, public IResetable {
public:
    static inline Event<engine::Collider*> CableLaserEnter{"LaserObstacle.CableLaserEnter"};
    static inline Event<engine::Collider*> CableLaserExit{"LaserObstacle.CableLaserExit"};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LockBeam();
    void UnlockBeam();
    void UpdateActiveBeams();
    void SwitchBeam();
    void ResetObject() override;

    const std::vector<LaserBeam*>& laserBeams() const { return _laserBeams; }
    int currentBeamActive() const { return _currentBeamActive; }

private:
    void OnBeamCollisionStarted(engine::Collider* other) { CableLaserEnter.Raise(other); }
    void OnBeamCollisionEnded(engine::Collider* other) { CableLaserExit.Raise(other); }
    void OnSegmentStarted(SegmentView* segment, int index);
    void OnSegmentFinished(SegmentView* segment, int index);
    void OnCableDamaged(CableView*) { LockBeam(); }

    std::vector<LaserBeam*> _laserBeams;
    int _currentBeamActive = 0;
    SegmentView* _parentSegment = nullptr;
};

// Beside a laser: while its connector is powered, a wall rises and the laser's beam is off.
class LaserObstacleBlocker final : public engine::Component, public IPowerable {
public:
    engine::Node* wallTransform = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("wallTransform", wallTransform); }

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void TogglePower(bool isPowered) override;
    bool isPowered() const { return _isPowered; }

    static constexpr float _showSpeed = 10.0f;
    static constexpr float _hiddenWallSize = 0.05f;

private:
    void OnPoweredChanged(bool powered, ElectroColorConfig*) { TogglePower(powered); }
    void OnStageFinished(int stageId, bool success);

    PoweredObstacleConnector* _poweringConnector = nullptr;
    LaserObstacle* _laserObstacle = nullptr;
    bool _isPowered = false;
};

// Beside a laser: each colour applied to its powered connector moves the laser to its next beam.
class LaserObstacleSwitcher final : public engine::Component, public IPowerable {
public:
    void Awake() override;
    void OnDestroy() override;

    void TogglePower(bool isPowered) override;

private:
    void OnPoweredChanged(bool powered, ElectroColorConfig*) { TogglePower(powered); }

    PoweredObstacleConnector* _poweringConnector = nullptr;
    LaserObstacle* _laserObstacle = nullptr;
};

}  // namespace wirecity
