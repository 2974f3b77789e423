#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/scene_system.h"

class btCollisionObject;
class btCollisionShape;
class btTypedConstraint;

namespace engine {

class Scene;
class Collider;
class RigidBody;
class Joint;

// The nearest solid collider a ray meets.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// The scene's physics on Bullet: bodies, colliders, joints, trigger contacts and ray casts.
// One fixed step: game changes to nodes and fields go in, Bullet steps, poses come back to the
// nodes, broken joints are destroyed, then trigger enters and exits are sent. A collider that
// is disabled or destroyed sends its exits at once; a scene being taken down sends none.
// Bodies that move further in a step than their thinnest half-width are swept so they do not
// tunnel. Single threaded and free of wall-clock time, so the same inputs give the same results.
class PhysicsWorld final : public SceneSystem {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    // How a world solves its joints and contacts.
    enum class Solver {
        // Bullet's sequential impulses, with each chain of links solved exactly in every pass,
        // on a world that keeps no islands, and bodies held by chain links turning ten times
        // heavier: taut ropes at a fraction of the cost, also when dragged fast.
        Rope,
        // Bullet's own solver and discrete world, a row at a time: a rope stretches far more,
        // settling or dragged.
        Stock,
    };
    // The solvers this build has, the first of them the one a world starts with. A build
    // configured with WIRECITY_STOCK_PHYSICS has only Stock.
    static std::span<const Solver> Solvers();

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;
    void EndOfFrame() override;

    // Nearest solid hit within maxDistance along direction (need not be unit length), against
    // colliders on the layers of layerMask; triggers are never hit.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers);

    // The collision matrix: every pair of layers collides until told otherwise. It filters
    // contacts and triggers alike. Unknown layer names are logged and ignored.
    void SetLayersCollide(std::string_view layerA, std::string_view layerB, bool collide);
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    Vec3 gravity() const { return _gravity; }
    void SetGravity(const Vec3& gravity);
    // Constraint solver passes per step; more keeps long chains tighter.
    int solverIterations() const;
    void SetSolverIterations(int iterations);
    Solver solver() const { return _solver; }
    // Changes the solver of a world that holds nothing yet (no body, collider or joint has been
    // enabled in its scene), to one this build has, with that solver's passes; otherwise logs
    // why and changes nothing.
    bool UseSolver(Solver solver);

    // Trigger pairs touching after the last step, for tests and the debug panel.
    size_t triggerPairCount() const { return _pairs.size(); }

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;
    struct Bullet;
    struct Pair {
        Collider* a;  // the collider with the lower id
        Collider* b;
        bool announced;  // the enter was sent, so an exit is owed
    };

    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void ForgetBody(RigidBody& body);
    RigidBody* OwnerOf(const Collider& collider) const;
    // Files the joint under the body its connectedBody names now.
    static void Name(Joint& joint);
    static void Unname(Joint& joint);
    // A body going away lets go of the joints filed under it, which must not name it again.
    static void Unname(RigidBody& body);
    // Closes the gaps that removals leave in the lists, keeping their order.
    void Compact();
    // Takes what the collider had in Bullet's world out with the next leavers.
    void Leave(Collider& collider);
    // Takes every leaver out of Bullet's world at once: one at a time, each searches Bullet's
    // lists of pairs, bodies and constraints, so clearing a stage would cost its size squared.
    void LetGo();

    // Brings Bullet up to date with the scene: structure, fields, poses, shapes, new joints.
    void Sync();
    void ResolveOwners();
    void SyncBody(RigidBody& body);
    void ApplyMass(RigidBody& body);
    void SyncCollider(Collider& collider);
    void RebuildBodyShape(RigidBody& body);
    void RebuildColliderObject(Collider& collider);
    void ReAdd(RigidBody& body);
    void ReAdd(Collider& collider);
    void BuildPendingJoints();
    void SyncJoint(Joint& joint);
    void DestroyConstraint(Joint& joint);
    // Keeps count of the chain links on the joint's bodies, which turn them heavier.
    void CountChainLink(Joint& joint, int change);
    void WriteBack();
    void CheckBrokenJoints();
    void UpdateTriggers();
    void SendTrigger(Collider& a, Collider& b, bool enter);

    Scene& _scene;
    Solver _solver;
    std::unique_ptr<Bullet> _bullet;
    // In registration order. A removal leaves a gap (found through the object's own index),
    // closed at the next step or look at the joints, so taking a stage down costs its size.
    std::vector<RigidBody*> _bodies;
    std::vector<RigidBody*> _writeOrder;  // parents before children, rebuilt after any removal
    std::vector<Collider*> _colliders;
    std::vector<Joint*> _joints;
    bool _gaps = false;
    // Bullet's objects of what left since the last step, still in its world until LetGo.
    std::vector<std::unique_ptr<btCollisionObject>> _leavingObjects;
    std::vector<std::unique_ptr<btCollisionShape>> _leavingShapes;
    std::vector<std::unique_ptr<btTypedConstraint>> _leavingConstraints;
    std::vector<Pair> _pairs;             // sorted by (a.id, b.id)
    uint32_t _layerMatrix[32];
    Vec3 _gravity{0.0f, -9.81f, 0.0f};
    float _dt = 0.02f;
    uint32_t _nextId = 1;
    // The scene's structure stamp when owners and the write order, and the joints' bodies, were
    // last brought up to date.
    uint64_t _structureSeen = UINT64_MAX;
    uint64_t _jointsCheckedAt = UINT64_MAX;
    bool _bodiesChanged = false;  // a body came or went since the joints were last looked at
    bool _structureDirty = false;
    bool _writeOrderDirty = false;
    bool _refilterAll = false;
};

}  // namespace engine
