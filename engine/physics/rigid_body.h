#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class PhysicsWorld;
class Collider;
class Joint;
struct PhysicsObjectInfo;

// A simulated body on its node. Its solid colliders are those on its node and on child nodes
// that have no body of their own. Fields are read every step, so the game may change them at
// any time; the node's pose follows the body after each step, and a pose the game gives the
// node moves the body: a kinematic body travels there within the step (pushing what is in
// its way), a dynamic one is put there.
class RigidBody final : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;         // linear: speed falls by drag x step time each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    RigidBody();
    ~RigidBody() override;

    void Reflect(FieldVisitor& v) override {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vec3 position() const;
    Quat rotation() const;
    // How the game moves a kinematic body in a fixed step.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& velocity);
    // A force for the next step, through the centre of mass.
    void AddForce(const Vec3& force);

private:
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _body;
    std::unique_ptr<PhysicsObjectInfo> _info;
    std::unique_ptr<btCollisionShape> _emptyShape;
    std::unique_ptr<btCompoundShape> _compound;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<Collider*> _solids;  // in the shape's child order
    std::vector<Collider*> _owned;   // every collider it moves: its solids and its triggers
    std::vector<Joint*> _links;      // the joints whose constraint holds it, at either end
    std::vector<Joint*> _namedBy;    // the joints whose connectedBody names it
    size_t _index = 0;               // in the world's list
    // What Bullet was last given, to see what the game changed since, and the node's pose
    // stamp then: while it holds, the node has not moved.
    Vec3 _syncedPosition{0.0f};
    Quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t _syncedStamp = 0;
    float _appliedMass = -1.0f;
    float _appliedDrag = -1.0f;
    float _appliedAngularDrag = -1.0f;
    float _appliedDt = 0.0f;
    bool _appliedGravity = false;
    bool _appliedKinematic = false;
    bool _shapeDirty = true;
    int _depth = 0;
    int _chainLinks = 0;  // chain links in the world that hold this body
};

}  // namespace engine
