/*
 * Ties a joint component's life to the physics world and turns its settings into a Bullet
 * constraint. Enabling only hands the joint to PhysicsWorld; the world later asks LocalFrame for
 * the link's place and CreateConstraint for the constraint, and keeps the result in the joint
 * until it is unlinked.
 */
#include "engine/physics/joint.h"

#include <algorithm>

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/chain_link.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(FixedJoint);
ENGINE_REGISTER_COMPONENT(ChainJoint);

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnEnable() { scene().System<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
    // The world clears _world when it is destroyed before its joints, so there may be nothing to
    // leave.
    if (_world) _world->RemoveJoint(*this);
}

bool Joint::isLinked() const { return _constraint != nullptr; }

void Joint::LocalFrame(Vec3& position, Quat& rotation) const {
    position = Vec3(0.0f);
    rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& own, btRigidBody& other,
                                                                const btTransform& ownFrame,
                                                                const btTransform& otherFrame) const {
    return std::make_unique<btFixedConstraint>(own, other, ownFrame, otherFrame);
}

void ChainJoint::LocalFrame(Vec3& position, Quat& rotation) const {
    position = anchor;
    const float length = glm::length(axis);
    // An axis too short to normalize leaves the frame unturned, so the link then runs along x.
    rotation = length > 1e-6f ? glm::rotation(Vec3(1.0f, 0.0f, 0.0f), axis / length) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

std::unique_ptr<btTypedConstraint> ChainJoint::CreateConstraint(btRigidBody& own, btRigidBody& other,
                                                                const btTransform& ownFrame,
                                                                const btTransform& otherFrame) const {
    const bool free = swingLimit >= 180.0f && twistLimit >= 180.0f;
    // Twist is measured about the swung axis, which is lost as the swing nears a half turn.
    const float swing = free ? SIMD_INFINITY : glm::radians(std::clamp(swingLimit, 0.0f, 170.0f));
    // With swingLimit 60 and twistLimit 200, swing is 1.047 radians and twist is infinite.
    const float twist = twistLimit >= 180.0f ? SIMD_INFINITY : glm::radians(std::max(twistLimit, 0.0f));
    return std::make_unique<ChainLinkConstraint>(own, other, ownFrame, otherFrame, swing, twist);
}

}  // namespace engine
