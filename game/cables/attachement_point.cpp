/*
 * Joins two sockets with physics joints and notices when they come apart. One magneting event
 * makes each of the two points attach to the other, so the parent node of each carries a joint of
 * its own. Breaking takes several steps: the break calls only ask the scene to destroy a joint,
 * OnEndOfFrame drops the pointer to it, and the next Update finds a connected point without a
 * joint, parts the connectors and raises Detached. A joint removed by other means ends on the same
 * path.
 */
#include "game/cables/attachement_point.h"

#include <algorithm>

#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_connector.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(AttachementPoint);

void AttachementPoint::Reflect(engine::FieldVisitor& v) {
    v("type", type);
    v("disableAutoAttaching", disableAutoAttaching);
    v("malePinObject", malePinObject);
    v("femalePinObject", femalePinObject);
    v("assosiatedConnector", assosiatedConnector);
}

namespace {

// Compares addresses and never reads through component, so it may be asked about a joint that has
// already been freed.
bool HasComponent(const engine::Node* node, const engine::Component* component) {
    if (!node || !component) return false;
    const auto& list = node->components();
    return std::any_of(list.begin(), list.end(), [component](const auto& c) { return c.get() == component; });
}

}  // namespace

void AttachementPoint::Awake() {
    _transformCached = &node();
    _gameobjectCached = node().parent();
    _rigidbodyCached = _gameobjectCached ? _gameobjectCached->GetComponent<engine::RigidBody>() : nullptr;
    // The gender is read once, here; swapping the pins later does not change it. A point missing
    // either pin object counts as female.
    _isMale = malePinObject && femalePinObject && malePinObject->activeSelf();
    _blockLayerMask = engine::Layers::Mask({"Obstacles", "Ground"});
    _parentSegment = GetComponentInParent<SegmentView>();
    CableTipView::MagnetingFinished.Subscribe<&AttachementPoint::OnCableTipMagnetingFinished>(this);
    SegmentsController::SegmentFinished.Subscribe<&AttachementPoint::OnSegmentFinished>(this);
}

// The events are static and outlive this component, so a subscription left behind would call into
// a destroyed object.
void AttachementPoint::OnDestroy() {
    CableTipView::MagnetingFinished.Unsubscribe<&AttachementPoint::OnCableTipMagnetingFinished>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&AttachementPoint::OnSegmentFinished>(this);
}

void AttachementPoint::Attach(AttachementPoint* other) {
    if (!other) return;
    _connectedPoint = other;
    engine::RigidBody* otherBody = other->_rigidbodyCached;
    if (_gameobjectCached) {
        _joint = &_gameobjectCached->AddComponent<engine::FixedJoint>(
            [otherBody](engine::FixedJoint& joint) { joint.connectedBody = otherBody; });
    }
    _isConnected = true;
    if (assosiatedConnector) assosiatedConnector->AttachConnector(other->assosiatedConnector);
    // Raised last, so listeners find this side complete; the other side may not have run its own
    // Attach yet.
    Attached.Raise(this);
}

// Asks for both joints to be destroyed but leaves the connection state alone: Update still needs
// _connectedPoint to part the connectors.
void AttachementPoint::ForceDetach() {
    if (_connectedPoint && _connectedPoint->_gameobjectCached) {
        // The other side's link to this body, not just the first link on that body: a board
        // object may hold several sockets.
        for (const auto& c : _connectedPoint->_gameobjectCached->components()) {
            auto* link = dynamic_cast<engine::FixedJoint*>(c.get());
            if (link && !link->isDestroyPending() && link->connectedBody == _rigidbodyCached) {
                scene().Destroy(*link);
                break;
            }
        }
    }
    ForceBreakJoint();
}

void AttachementPoint::ForceBreakJoint() {
    if (_joint && !_joint->isDestroyPending()) scene().Destroy(*_joint);
}

void AttachementPoint::MakeJointIndestructable() {
    if (_joint && !_joint->isDestroyPending()) _joint->breakForce = kIndestructibleBreakForce;
}

bool AttachementPoint::BothPinsHidden() const {
    return malePinObject && femalePinObject && !malePinObject->activeSelf() && !femalePinObject->activeSelf();
}

bool AttachementPoint::CanAttach() const {
    if (_joint) return false;
    if (BothPinsHidden()) return false;
    if (IsBlocked()) return false;
    return _canAttach;
}

bool AttachementPoint::CanPickUp() const { return !BothPinsHidden(); }

bool AttachementPoint::IsBlocked() const {
    // The ray starts 0.2 in front of the point and runs back 0.3, so it covers from 0.2 ahead to
    // 0.1 behind.
    const engine::Vec3 forward = node().forward();
    const engine::Vec3 origin = node().position() + forward * 0.2f;
    return scene().System<engine::PhysicsWorld>().Raycast(origin, -forward, 0.3f, _blockLayerMask).has_value();
}

void AttachementPoint::AttachElectroConnector(ElectroColorConnector* connector) {
    if (assosiatedConnector) assosiatedConnector->AttachConnector(connector);
}

engine::Vec3 AttachementPoint::GetConnectPosition() const { return node().position(); }

engine::Quat AttachementPoint::GetConnectRotation() const { return node().rotation(); }

void AttachementPoint::ForgetRemovedJoint() {
    // The membership test must come first: isDestroyPending may be read only from a joint the node
    // still holds.
    if (_joint && (!HasComponent(_gameobjectCached, _joint) || _joint->isDestroyPending())) _joint = nullptr;
}

void AttachementPoint::OnEndOfFrame() {
    // A removed joint is gone after this frame; a pointer to it must not outlive it.
    ForgetRemovedJoint();
}

void AttachementPoint::Update(float) {
    if (_joint && !HasComponent(_gameobjectCached, _joint)) _joint = nullptr;  // went while this point slept
    // Connected without a joint means the link has just broken; in any other state there is
    // nothing to finish.
    if (!_isConnected || _joint) return;
    _isConnected = false;
    AttachementPoint* other = _connectedPoint;
    if (assosiatedConnector && other) assosiatedConnector->DetachConnector(other->assosiatedConnector);
    // Breaks the opposite joint too, so the other point goes through its own detachment and raises
    // its own Detached.
    if (other) other->ForceBreakJoint();
    _connectedPoint = nullptr;
    Detached.Raise(this);
}

// Every point hears every pair. For a pair A and B, A attaches B, B attaches A, and the rest
// ignore it.
void AttachementPoint::OnCableTipMagnetingFinished(AttachementPoint* dispatcher, AttachementPoint* receiver) {
    if (dispatcher == this) Attach(receiver);
    else if (receiver == this) Attach(dispatcher);
}

void AttachementPoint::OnSegmentFinished(SegmentView* segment, int) {
    // A point put on a board before the board became a segment finds it now.
    if (!_parentSegment) _parentSegment = GetComponentInParent<SegmentView>();
    if (segment == _parentSegment) MakeJointIndestructable();
}

}  // namespace wirecity
