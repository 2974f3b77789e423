#pragma once
// Internal to engine/physics: conversions and the record every Bullet object points to.
#include <type_traits>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

// Poses cross to glm's floats as they are, and the rope solver works on Bullet's vectors four
// floats at a time: a Bullet built with double precision would be read wrongly.
static_assert(std::is_same_v<btScalar, float>, "the physics needs a single precision Bullet");

namespace engine {

class Collider;
class RigidBody;

// The user pointer of every collision object of a world.
struct PhysicsObjectInfo {
    RigidBody* body = nullptr;         // the body the object is or moves with
    std::vector<Collider*> colliders;  // one, or a compound's children in order
    int layer = 0;
    bool trigger = false;
    bool compound = false;

    Collider* At(int index) const {
        if (colliders.size() == 1) return colliders[0];
        return index >= 0 && size_t(index) < colliders.size() ? colliders[size_t(index)] : nullptr;
    }
};

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

inline PhysicsObjectInfo* InfoOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsObjectInfo*>(object->getUserPointer()) : nullptr;
}

}  // namespace engine
