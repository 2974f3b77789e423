#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/data/enum_info.h"
#include "engine/scene/component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
struct PhysicsObjectInfo;

// The size of a shape in its node's space, after the node's scale.
struct ShapeKey {
    int kind = 0;  // 0 sphere, 1 box, 2 capsule
    Vec3 size{0.0f};
    int axis = 1;
    Vec3 position{0.0f};  // in the body's space, or the world's for a collider of its own
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// A collision shape on a node. Solid colliders belong to the nearest body at or above their
// node, or stand still in the world without one. A trigger never pushes: it reports
// OnTriggerEnter / OnTriggerExit to the components of both nodes, once per pair, and its
// node's layer and the collision matrix decide what it meets, as for solid colliders.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.0f};  // in the node's space

    Collider();
    ~Collider() override;

    void Reflect(FieldVisitor& v) override {
        v("isTrigger", isTrigger);
        v("center", center);
    }
    void OnEnable() override;
    void OnDisable() override;

    // The body that moves this collider, if any.
    RigidBody* attachedRigidbody() const;
    uint32_t id() const { return _id; }

protected:
    // Shape kind and dimensions at the node's scale.
    virtual void Describe(const Vec3& scale, ShapeKey& key) const = 0;

private:
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
    RigidBody* _owner = nullptr;
    std::unique_ptr<btCollisionObject> _object;  // for triggers and colliders without a body
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<PhysicsObjectInfo> _info;
    ShapeKey _key;
    Vec3 _syncedPosition{0.0f};
    Quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What the shape and pose were last worked out from: while the node's pose stamp and the
    // centre hold, so do the node's scale and the collider's pose in the world and in its body.
    uint64_t _syncedStamp = 0;  // 0: never
    Vec3 _syncedScale{1.0f};
    Vec3 _syncedCenter{0.0f};
    uint32_t _id = 0;
    size_t _index = 0;  // in the world's list
    bool _appliedTrigger = false;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    void Reflect(FieldVisitor& v) override {
        Collider::Reflect(v);
        v("radius", radius);
    }

protected:
    void Describe(const Vec3& scale, ShapeKey& key) const override;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1.0f};

    void Reflect(FieldVisitor& v) override {
        Collider::Reflect(v);
        v("size", size);
    }

protected:
    void Describe(const Vec3& scale, ShapeKey& key) const override;
};

ENGINE_ENUM(CapsuleDirection, X = 0, Y = 1, Z = 2)

// height is the whole length, end caps included.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;

    void Reflect(FieldVisitor& v) override {
        Collider::Reflect(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }

protected:
    void Describe(const Vec3& scale, ShapeKey& key) const override;
};

}  // namespace engine
