/*
 * Keeps one cable end's state between fixed steps and announces finished plugs to the rest of the
 * game. A single goal pose serves dragging and flying, while the starting pose and timer matter
 * only in flight. Awake fills the cached pointers and Inject the config that movement reads, so
 * both must have run before a tip is moved.
 */
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class RigidBody;
}

namespace wirecity {

class AttachementPoint;
class CableConfig;
class CableView;
class ElectroCableView;

// The plug at each end of a cable. Simulated by physics while free; kinematic and moved here
// while dragged (towards a goal under the finger, at a capped speed) and while it flies into a
// socket, at the end of which both points link up.
class CableTipView final : public engine::Component {
public:
    // Arguments are the tip's own point, then the socket it flew to.
    static inline Event<AttachementPoint*, AttachementPoint*> MagnetingFinished{"CableTipView.MagnetingFinished"};
    static inline Event<CableTipView*> Attached{"CableTipView.Attached"};

    AttachementPoint* attachementPoint = nullptr;
    // Adds a half turn: about world up while dragged, about the goal's x axis in a flight.
    bool reverseRotation = false;

    void Reflect(engine::FieldVisitor& v) override;

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void EnableMovement();
    void DisableMovement();
    void SetMovePoint(const engine::Vec3& targetPosition, const engine::Vec3& surfaceNormal);
    void SetSnapPoint(const engine::Vec3& targetPosition, const engine::Quat& rotation);
    void AttachToPoint(AttachementPoint* point);
    void AutoAttachOnStart(AttachementPoint* point);
    bool CanAttach() const;
    engine::Vec3 GetGrabPosition() const;
    void SwitchGender();

    bool isAttaching() const { return _isAttaching; }
    bool isKinematic() const;
    CableView* cable() const { return _cableCached; }
    engine::RigidBody* body() const { return _rigidbodyCached; }
    AttachementPoint* approchedAttachementPoint() const { return _approchedAttachementPoint; }
    const engine::Vec3& targetPosition() const { return _targetPosition; }
    const engine::Quat& targetRotation() const { return _targetRotation; }

private:
    void OnCableOverstreched(CableView* cable);
    void HandleMovement(float dt);
    void HandleSnapping(float dt);
    void StartFlight(AttachementPoint* point);
    engine::Quat Turned(const engine::Quat& rotation) const;

    CableConfig* _config = nullptr;
    CableView* _cableCached = nullptr;
    // The node that gets moved: the rigid body's if one is found, otherwise the tip's own.
    engine::Node* _transformCached = nullptr;
    engine::RigidBody* _rigidbodyCached = nullptr;
    ElectroCableView* _parentCable = nullptr;
    // Stays set after a flight ends, so only isAttaching tells whether one is under way.
    AttachementPoint* _approchedAttachementPoint = nullptr;
    engine::Vec3 _startingMagnetPosition{0.0f};
    engine::Quat _startingMagnetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 _targetPosition{0.0f};
    engine::Quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _isAttaching = false;
    bool _isAutoAttaching = false;
    // Share of the flight done, not seconds: 0 at the start, 1 on arrival.
    float _magnetTimer = 0.0f;
};

}  // namespace wirecity
