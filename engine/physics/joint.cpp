#include "engine/physics/joint.h"

#include <algorithm>

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(FixedJoint);
ENGINE_REGISTER_COMPONENT(ChainJoint);

namespace {

constexpr float kLinkErp = 0.8f;

}  // namespace

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnEnable() { scene().System<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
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
    rotation = length > 1e-6f ? glm::rotation(Vec3(1.0f, 0.0f, 0.0f), axis / length) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

std::unique_ptr<btTypedConstraint> ChainJoint::CreateConstraint(btRigidBody& own, btRigidBody& other,
                                                                const btTransform& ownFrame,
                                                                const btTransform& otherFrame) const {
    // Links pull back their drift harder than contacts do, so a long chain stays near its length.
    if (swingLimit >= 180.0f && twistLimit >= 180.0f) {
        auto free = std::make_unique<btPoint2PointConstraint>(own, other, ownFrame.getOrigin(), otherFrame.getOrigin());
        free->setParam(BT_CONSTRAINT_ERP, kLinkErp);
        return free;
    }
    // A cone wider than this folds over on itself in Bullet.
    const float swing = glm::radians(std::clamp(swingLimit, 0.0f, 170.0f));
    const float twist = glm::radians(std::clamp(twistLimit, 0.0f, 180.0f));
    auto limited = std::make_unique<btConeTwistConstraint>(own, other, ownFrame, otherFrame);
    limited->setLimit(swing, swing, twist);
    limited->setParam(BT_CONSTRAINT_ERP, kLinkErp, 0);  // any axis below 3 sets the linear part
    return limited;
}

}  // namespace engine
