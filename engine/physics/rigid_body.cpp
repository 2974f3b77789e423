/*
 * Connects a body component to the physics world: enabling adds it, disabling removes it and
 * destruction makes the world forget it. Poses are read from and written to the node, while
 * velocities and forces go straight to the Bullet body, which is used here only while _world is
 * set.
 */
#include "engine/physics/rigid_body.h"

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RigidBody);

RigidBody::RigidBody() = default;
// A body that never woke is not forgotten; the joints filed under it still let go of it.
RigidBody::~RigidBody() { PhysicsWorld::Unname(*this); }

void RigidBody::OnEnable() { scene().System<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable() {
    if (_world) _world->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
    if (PhysicsWorld* world = scene().FindSystem<PhysicsWorld>()) world->ForgetBody(*this);
}

Vec3 RigidBody::position() const { return node().position(); }
Quat RigidBody::rotation() const { return node().rotation(); }
void RigidBody::MovePosition(const Vec3& position) { node().SetPosition(position); }
void RigidBody::MoveRotation(const Quat& rotation) { node().SetRotation(rotation); }

Vec3 RigidBody::velocity() const { return _world ? ToVec3(_body->getLinearVelocity()) : Vec3(0.0f); }
Vec3 RigidBody::angularVelocity() const { return _world ? ToVec3(_body->getAngularVelocity()) : Vec3(0.0f); }

void RigidBody::SetVelocity(const Vec3& velocity) {
    // Outside the world the call is dropped, not stored for the next enabling.
    if (!_world) return;
    _body->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so without this the new velocity would wait until
    // something else woke it.
    _body->activate(true);
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    if (!_world) return;
    _body->setAngularVelocity(ToBt(velocity));
    _body->activate(true);
}

void RigidBody::AddForce(const Vec3& force) {
    if (!_world) return;
    _body->applyCentralForce(ToBt(force));
    _body->activate(true);
}

}  // namespace engine
