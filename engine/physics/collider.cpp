/*
 * Adds colliders to the scene's PhysicsWorld while they are enabled and turns their dimensions
 * into a ShapeKey at the node's scale. Describe fills in the kind and size, and a capsule's axis,
 * but leaves position and rotation alone. Absolute values keep sizes from going negative under a
 * mirrored scale.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider);
ENGINE_REGISTER_COMPONENT(BoxCollider);
ENGINE_REGISTER_COMPONENT(CapsuleCollider);

namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() { scene().System<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

RigidBody* Collider::attachedRigidbody() const { return _world ? _world->OwnerOf(*this) : nullptr; }

void SphereCollider::Describe(const Vec3& scale, ShapeKey& key) const {
    key.kind = 0;
    // The largest scale keeps the sphere round: radius 0.5 at scale (1, -3, 2) gives 1.5.
    key.size = Vec3(std::fabs(radius) * std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z)), 0.0f, 0.0f);
}

void BoxCollider::Describe(const Vec3& scale, ShapeKey& key) const {
    key.kind = 1;
    key.size = glm::abs(size * scale);
}

void CapsuleCollider::Describe(const Vec3& scale, ShapeKey& key) const {
    key.kind = 2;
    key.axis = int(direction);
    const Vec3 s = glm::abs(scale);
    float across = 0.0f;
    float along = 0.0f;
    // Radius 0.5 and height 2 along Y at scale (1, 3, 2) give across 2 and along 3, so the size is
    // (1, 6, 0).
    switch (direction) {
        case CapsuleDirection::X: across = std::max(s.y, s.z); along = s.x; break;
        case CapsuleDirection::Y: across = std::max(s.x, s.z); along = s.y; break;
        case CapsuleDirection::Z: across = std::max(s.x, s.y); along = s.z; break;
    }
    key.size = Vec3(std::fabs(radius) * across, std::fabs(height) * along, 0.0f);
}

}  // namespace engine
