/*
 * Keeps a socket's link in two parts so that a lost joint can be noticed. Attach sets both the
 * joint pointer and the connected flag; after a break the pointer is cleared first, and the flag
 * follows in Update, which then raises Detached. The pointers here own nothing: the joint belongs
 * to the parent node's component list.
 */
#pragma once
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/cables/attachement_point_type.h"
#include "game/flow/events/event.h"

namespace engine {
class FixedJoint;
class RigidBody;
}  // namespace engine

namespace wirecity {

class ElectroColorConnector;
class SegmentView;

// A socket: a point on a board object or a cable tip that another cable's tip plugs into. Two
// plugged points hold each other's bodies with a fixed joint each and join their connectors.
class AttachementPoint final : public engine::Component {
public:
    // Raised by each side for itself, so one plugging of two points raises it twice.
    static inline Event<AttachementPoint*> Attached{"AttachementPoint.Attached"};
    static inline Event<AttachementPoint*> Detached{"AttachementPoint.Detached"};

    // The largest finite float, so no finite force exceeds it.
    static constexpr float kIndestructibleBreakForce = 3.4028235e38f;

    AttachementPointType type = AttachementPointType::Cable;
    bool disableAutoAttaching = false;
    engine::Node* malePinObject = nullptr;
    engine::Node* femalePinObject = nullptr;
    ElectroColorConnector* assosiatedConnector = nullptr;

    void Reflect(engine::FieldVisitor& v) override;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;
    void OnEndOfFrame() override;

    void Attach(AttachementPoint* other);
    void ForceDetach();
    void ForceBreakJoint();
    void MakeJointIndestructable();
    bool CanAttach() const;
    bool CanPickUp() const;
    // Turns false before isConnected does: the joint is forgotten first, the connection is closed
    // in a later Update.
    bool IsAttached() const { return _joint != nullptr; }
    bool IsMale() const { return _isMale; }
    bool IsBlocked() const;
    // Sets the permission to the given value, it does not flip it; only CanAttach reads it, so an
    // existing link stays.
    void ToggleAttaching(bool canAttach) { _canAttach = canAttach; }
    void AttachElectroConnector(ElectroColorConnector* connector);

    engine::RigidBody* GetAssosiatedRigidbody() const { return _rigidbodyCached; }
    engine::Node* GetAttachementPointTransform() const { return _transformCached; }
    engine::Vec3 GetConnectPosition() const;
    engine::Quat GetConnectRotation() const;
    // Still names the old partner after a break, until Update completes the detachment.
    AttachementPoint* GetAttachementPointConnectedTo() const { return _connectedPoint; }

    bool isConnected() const { return _isConnected; }
    engine::FixedJoint* joint() const { return _joint; }

private:
    void OnCableTipMagnetingFinished(AttachementPoint* dispatcher, AttachementPoint* receiver);
    void OnSegmentFinished(SegmentView* segment, int index);
    // Forgets a joint that has been removed, so the detachment can complete.
    void ForgetRemovedJoint();
    bool BothPinsHidden() const;

    engine::RigidBody* _rigidbodyCached = nullptr;
    engine::Node* _gameobjectCached = nullptr;
    engine::Node* _transformCached = nullptr;
    engine::FixedJoint* _joint = nullptr;
    bool _canAttach = true;
    bool _isMale = false;
    uint32_t _blockLayerMask = 0;
    bool _isConnected = false;
    AttachementPoint* _connectedPoint = nullptr;
    SegmentView* _parentSegment = nullptr;
};

}  // namespace wirecity
