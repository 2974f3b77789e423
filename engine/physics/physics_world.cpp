/*
 * Keeps a Bullet world and the scene's bodies, colliders and joints in step with each other. A
 * fixed step first pulls the game's changes into Bullet (Sync), steps it once, writes the new
 * poses back to the nodes, and then reports broken joints and triggers. Dirty flags and pose
 * stamps decide what has to be worked out again. Things that leave are parked and handed to Bullet
 * together in LetGo, because Bullet's world still points at them until then. Removals leave null
 * slots in the lists, which Compact closes before the lists are walked by index.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include "engine/physics/broadphase.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#if !WIRECITY_STOCK_PHYSICS
#include "engine/physics/constraint_solver.h"
#include "engine/physics/dynamics_world.h"
#endif
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Least radius and box half-width a shape is built with, so a size of zero or below still gives a
// solid shape.
constexpr float kMinSize = 1e-4f;
constexpr float kBoxMargin = 0.04f;
// Under the rope solver a body held by a chain link turns as if ten times heavier about its
// centre. A pull at a pivot off the centre of a small body spins it far more than it moves it;
// a body rolling on the floor then spins faster than a step's turn can follow, as Bullet turns
// a body at most 45 degrees a step, and its pivots leave the links that the solve closed.
constexpr float kChainBodyInertiaScale = 10.0f;

// A layer outside 0 to 31 counts as layer 0, which also keeps the shifts by it within 32 bits.
int LayerBit(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

// Bullet scales velocity by (1 - damping)^dt each step; drag takes drag x dt off per step.
float DampingFor(float drag, float dt) {
    // Written as negations so that a NaN drag or step also ends here, with no damping.
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    const float keep = 1.0f - drag * dt;
    // Drag strong enough to use up the whole speed within one step, such as 60 at a step of 0.02,
    // becomes full damping; a negative base has no real power to take below.
    if (keep <= 0.0f) return 1.0f;
    // Undoes Bullet's power: drag 2 at a step of 0.02 keeps 0.96, and 0.96^50 is about 0.13, so
    // damping is 0.87. Bullet then keeps 0.13^0.02 of the speed, which is 0.96 again.
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& key) {
    switch (key.kind) {
        case 0:
            return std::make_unique<btSphereShape>(std::max(key.size.x, kMinSize));
        case 1: {
            // The key holds full widths, while Bullet takes half-widths. A box 0.02 thick has a
            // half-width of 0.01 there, and so gets a margin of 0.005 instead of 0.04.
            const Vec3 half = glm::max(key.size * 0.5f, Vec3(kMinSize));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lies inside the box, so a thin box needs a thin margin.
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min(half.x, std::min(half.y, half.z))));
            return box;
        }
        default: {
            const float radius = std::max(key.size.x, kMinSize);
            // The key's height includes both round ends, while Bullet wants only the straight part
            // between them: height 2 with radius 0.5 leaves 1. A height below two radii leaves 0,
            // which is a sphere in effect.
            const float straight = std::max(key.size.y - 2.0f * radius, 0.0f);
            if (key.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
            if (key.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
            return std::make_unique<btCapsuleShape>(radius, straight);
        }
    }
}

// Position of node's point `local` and node's rotation, in the space of ancestor top (top's
// scale applied, its pose not). Built from local values only, so a moving body does not
// disturb the result.
void PoseInAncestor(const Node& node, const Node& top, const Vec3& local, Vec3& position, Quat& rotation) {
    Vec3 p = local;
    Quat q(1.0f, 0.0f, 0.0f, 0.0f);
    // Climbs from node towards top, applying scale, turn and offset in that order at each level.
    // For node == top the loop does not run, so the rotation is exactly the identity;
    // RebuildBodyShape relies on that to recognize a collider that needs no compound.
    for (const Node* n = &node; n && n != &top; n = n->parent()) {
        p = n->localPosition() + n->localRotation() * (n->localScale() * p);
        q = n->localRotation() * q;
    }
    // Bullet's transforms carry no scale, so top's scale has to be worked into the offset here.
    position = top.lossyScale() * p;
    rotation = q;
}

// A parent's world pose both ways. The links of a rope share a parent, so it is worked out once for them all.
struct ParentPose {
    // The parent the fields below were worked out for, compared by address alone. They hold only
    // while that parent stays put, which WriteBack ensures by finishing the shallower bodies
    // first.
    const Node* node = nullptr;
    Mat4 toWorld{1.0f};
    Mat4 toLocal{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quat toLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void Of(const Node& parent) {
        if (&parent == node) return;
        node = &parent;
        toWorld = parent.localToWorld();
        toLocal = glm::inverse(toWorld);
        rotation = parent.rotation();
        toLocalRotation = glm::inverse(rotation);
    }
};

// position() of a node whose parent stands at parentToWorld: the sum that localToWorld's
// product forms for its last column, in the same order, so the two agree to the bit (but for
// the sign of a zero) without working out the node's whole matrix.
Vec3 PositionUnder(const Mat4& parentToWorld, const Vec3& local) {
    return Vec3(parentToWorld[0] * local.x + parentToWorld[1] * local.y + parentToWorld[2] * local.z + parentToWorld[3]);
}

// World pose for a collider with a Bullet object of its own; one that is part of a body's shape
// goes through PoseInAncestor instead. The centre is scaled before it is turned: a centre of (1,
// 0, 0) on a node scaled by 2 lies two units along the node's turned x axis.
void WorldPoseOf(const Collider& collider, Vec3& position, Quat& rotation) {
    const Node& node = collider.node();
    rotation = node.rotation();
    position = node.position() + rotation * (node.lossyScale() * collider.center);
}

// Asked right before each trigger callback, since an earlier callback may have disabled or
// destroyed the component.
bool Receives(const Component& c) { return c.isAwake() && !c.isDestroyed() && c.isActiveAndEnabled(); }

// Finds the nearest solid collider on a ray whose layer is in mask. Filtering takes two stages:
// needsCollision drops whole objects early, and addSingleResult checks the layer of the collider
// that was really hit, as the colliders of a compound can sit on nodes with different layers.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!info || info->trigger || info->colliders.empty()) return false;
        if (info->compound) return true;  // children are tested one by one below
        return (mask >> LayerBit(info->colliders[0]->node().layer())) & 1u;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const PhysicsObjectInfo* info = InfoOf(result.m_collisionObject);
        // For a compound, Bullet passes the child's number in m_triangleIndex. It leads to the
        // right collider because RebuildBodyShape adds the children in the same order as
        // info.colliders.
        const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        Collider* hit = info ? info->At(index) : nullptr;
        // Returning the fraction unchanged leaves the ray at its present length, so a collider
        // outside the mask does not hide what lies behind it.
        if (!hit || !((mask >> LayerBit(hit->node().layer())) & 1u)) return m_closestHitFraction;
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = hit;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

}  // namespace

// Bullet's parts and the world built on them. The world points at the dispatcher, the broadphase
// and the solver, so it is declared after them and thereby destroyed before them.
struct PhysicsWorld::Bullet {
    struct PairFilter final : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;

        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const PhysicsObjectInfo* a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const PhysicsObjectInfo* b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (!a || !b) return false;
            // A kinematic body still counts as a body here, so it pairs with static colliders;
            // only two objects without any body are turned away.
            if (!a->body && !b->body) return false;  // neither moves
            // A trigger owned by a body carries that body in its info too, so a body does not set
            // off its own triggers.
            if (a->body == b->body) return false;    // parts of one body
            if (!world->LayersCollide(a->layer, b->layer)) return false;
            // Bodies a joint links never touch; asking here keeps their pair out of the cache.
            const auto* objectA = static_cast<const btCollisionObject*>(p0->m_clientObject);
            return objectA->checkCollideWith(static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    btDefaultCollisionConfiguration configuration;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btCollisionDispatcher dispatcher{&configuration};
    Broadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;
    // Set after a step, when the bodies have moved on from the boxes the broadphase holds. Raycast
    // refreshes the boxes once and clears it, so several rays between two steps pay for one
    // refresh.
    bool aabbsStale = false;

    Bullet(PhysicsWorld& owner, Solver kind) {
#if !WIRECITY_STOCK_PHYSICS
        if (kind == Solver::Rope) {
            solver = std::make_unique<ConstraintSolver>();
            world = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, solver.get(), &configuration);
        }
#endif
        // Reached for the stock solver, and for any kind in a build that has the stock physics
        // alone.
        if (!world) {
            solver = std::make_unique<btSequentialImpulseConstraintSolver>();
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &configuration);
        }
        filter.world = &owner;
        // Rope links on floors are mostly sphere against box: the direct test costs a third of GJK.
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // New proxies pair up in the next step's tree-against-tree pass, which lets the
        // broadphase put a whole board's worth into its tree together.
        broadphase.m_deferedcollide = true;
        // Gravity comes from the owner, so a world rebuilt by UseSolver keeps what SetGravity had
        // set.
        world->setGravity(ToBt(owner._gravity));
        // The rope solver's chains and limits hold exactly in each pass, so its passes are for
        // contacts, which pile up when a rope is dragged across a floor. Bullet's own solver
        // spreads a pull along a chain by a link a pass and keeps its default of ten.
        if (kind == Solver::Rope) world->getSolverInfo().m_numIterations = 4;
    }
};

std::span<const PhysicsWorld::Solver> PhysicsWorld::Solvers() {
#if WIRECITY_STOCK_PHYSICS
    static constexpr Solver kSolvers[] = {Solver::Stock};
#else
    // The order matters: the constructor starts with the first entry.
    static constexpr Solver kSolvers[] = {Solver::Rope, Solver::Stock};
#endif
    return kSolvers;
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : _scene(scene), _solver(Solvers().front()), _bullet(std::make_unique<Bullet>(*this, _solver)) {
    std::fill(std::begin(_layerMatrix), std::end(_layerMatrix), kAllLayers);
    // Damping and break thresholds depend on the step length, and a raycast or the end of a frame
    // can need them before the first FixedStep has set one.
    _dt = Time::fixedDeltaTime;
}

bool PhysicsWorld::UseSolver(Solver solver) {
    if (solver == _solver) return true;
    const auto solvers = Solvers();
    if (std::find(solvers.begin(), solvers.end(), solver) == solvers.end()) {
        Log::Error("Physics: this build has no rope solver (WIRECITY_STOCK_PHYSICS)");
        return false;
    }
    // Removed components leave null slots behind, so the lists must be closed up before empty()
    // tells whether anything is still registered.
    Compact();
    if (!_bodies.empty() || !_colliders.empty() || !_joints.empty()) {
        Log::Error("Physics: the solver can change only before anything joins the world");
        return false;
    }
    // Parked objects are still filed in the old Bullet world and have to come out before it is
    // replaced. The new world starts with its own solver's number of passes, not with one set
    // through SetSolverIterations.
    LetGo();
    _bullet = std::make_unique<Bullet>(*this, solver);
    _solver = solver;
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first; anything still here lets go of Bullet now.
    LetGo();
    Compact();
    // Joints go first, since their constraints point at the bodies. DestroyConstraint only parks a
    // constraint, hence the second LetGo, which takes them out of Bullet while the bodies still
    // stand.
    for (Joint* joint : _joints) {
        DestroyConstraint(*joint);
        Unname(*joint);
        // Joint::OnDisable looks at this pointer and then no longer calls into a world that is
        // gone.
        joint->_world = nullptr;
    }
    LetGo();
    for (Collider* collider : _colliders) {
        if (collider->_object && collider->_object->getBroadphaseHandle()) {
            _bullet->world->removeCollisionObject(collider->_object.get());
        }
        collider->_world = nullptr;
        collider->_owner = nullptr;
    }
    for (RigidBody* body : _bodies) {
        // A body whose shape was not built yet has not joined Bullet's world and has no broadphase
        // handle, so there is nothing to take out.
        if (body->_body->getBroadphaseHandle()) _bullet->world->removeRigidBody(body->_body.get());
        body->_owned.clear();
        body->_world = nullptr;
    }
}

// Parks the collider's object and shape until the next LetGo. A collider that is part of a body's
// shape has no object, and its shape here may be null.
void PhysicsWorld::Leave(Collider& collider) {
    if (collider._object) {
        // The object outlasts this call inside Bullet's world, while the info it points at belongs
        // to the collider and may be gone sooner.
        collider._object->setUserPointer(nullptr);
        _leavingObjects.push_back(std::move(collider._object));
    }
    _leavingShapes.push_back(std::move(collider._shape));
}

void PhysicsWorld::LetGo() {
    // With neither objects nor constraints leaving, Bullet has nothing to be told, and the parked
    // shapes can simply be freed.
    if (_leavingObjects.empty() && _leavingConstraints.empty()) {
        _leavingShapes.clear();
        return;
    }
    std::vector<btTypedConstraint*> constraints;
    for (const auto& constraint : _leavingConstraints) constraints.push_back(constraint.get());
    std::vector<btCollisionObject*> objects;
    for (const auto& object : _leavingObjects) {
        // An object without a handle is not in Bullet's world and only needs to be freed below.
        if (object->getBroadphaseHandle()) objects.push_back(object.get());
    }
#if !WIRECITY_STOCK_PHYSICS
    // The rope world takes the whole batch out in a few passes over its lists; Bullet's own world
    // is asked once per constraint and object.
    if (auto* world = dynamic_cast<DynamicsWorld*>(_bullet->world.get())) {
        world->RemoveAll(objects, constraints);
    } else
#endif
    {
        for (btTypedConstraint* constraint : constraints) _bullet->world->removeConstraint(constraint);
        for (btCollisionObject* object : objects) _bullet->world->removeCollisionObject(object);
    }
    // Constraints first: they point at the bodies.
    _leavingConstraints.clear();
    // Objects go before the shapes they point at.
    _leavingObjects.clear();
    _leavingShapes.clear();
}

// Closes the gaps that removals leave and renumbers what remains: a list of A, null, C becomes A,
// C, and C's _index goes from 2 to 1. Removals do not shift the list themselves, so the stored
// indices and the loops that are walking a list stay valid in the meantime.
void PhysicsWorld::Compact() {
    if (!_gaps) return;
    _gaps = false;
    const auto close = [](auto& list) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (size_t i = 0; i < list.size(); ++i) list[i]->_index = i;
    };
    close(_bodies);
    close(_colliders);
    close(_joints);
}

// Files the joint under the body it names, so that ForgetBody can find the joints that point at a
// body. connectedBody is a plain field that the game can change without a call, so the filing is
// brought up to date whenever the world looks at the joint.
void PhysicsWorld::Name(Joint& joint) {
    RigidBody* named = joint.connectedBody;
    if (named == joint._named) return;
    Unname(joint);
    joint._named = named;
    if (named) named->_namedBy.push_back(&joint);
}

void PhysicsWorld::Unname(Joint& joint) {
    if (!joint._named) return;
    auto& list = joint._named->_namedBy;
    // A joint with _named set is in that body's list exactly once, so the search needs no check
    // for a miss.
    list.erase(std::find(list.begin(), list.end(), &joint));
    joint._named = nullptr;
}

// Drops the filing only; the joints keep their connectedBody.
void PhysicsWorld::Unname(RigidBody& body) {
    for (Joint* joint : body._namedBy) joint->_named = nullptr;
    body._namedBy.clear();
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::AddBody(RigidBody& body) {
    // True for a new body and for one coming back, since RemoveBody gives the Bullet body away.
    if (!body._body) {
        body._emptyShape = std::make_unique<btEmptyShape>();
        body._info = std::make_unique<PhysicsObjectInfo>();
        // The motion state is null because Sync and WriteBack move poses over themselves. Mass 1
        // is a placeholder that ApplyMass replaces.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, body._emptyShape.get(), btVector3(1, 1, 1));
        body._body = std::make_unique<btRigidBody>(info);
        body._body->setUserPointer(body._info.get());
        // Without this flag Bullet would give the body the world's gravity whenever it is added,
        // overriding useGravity.
        body._body->setFlags(body._body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body._body->forceActivationState(DISABLE_DEACTIVATION);
    }
    btRigidBody& rb = *body._body;
    body._info->body = &body;
    body._info->colliders.clear();
    body._info->compound = false;
    body._info->layer = body.node().layer();
    body._solids.clear();
    rb.setCollisionShape(body._emptyShape.get());
    body._syncedPosition = body.node().position();
    body._syncedRotation = body.node().rotation();
    body._syncedStamp = body.node().poseStamp();
    const btTransform pose = ToBt(body._syncedPosition, body._syncedRotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    // Applied masses are clamped above zero, so -1 matches none of them, and the two flags are set
    // to the opposite of what the body asks for, so they differ as well.
    body._appliedMass = -1.0f;  // every field is applied afresh below
    body._appliedKinematic = !body.isKinematic;
    body._appliedGravity = !body.useGravity;
    body._appliedDt = 0.0f;
    body._world = this;
    SyncBody(body);
    // It joins Bullet's world once its shape is built, at the next step: adding it now, empty,
    // would take it out and in again then.
    body._shapeDirty = true;
    body._index = _bodies.size();
    _bodies.push_back(&body);
    // The new body may take over colliders on its node and below it, so the owners must be looked
    // up again.
    _structureDirty = true;
    _writeOrderDirty = true;
    _bodiesChanged = true;
}

// Unlinks the joints, then parks the Bullet body with its shapes. The unlinking has to come first:
// DestroyConstraint takes the joint out of _links, which ends the loop, and it may set the mass of
// a body that lost its last chain link, which needs _body to be there still.
void PhysicsWorld::RemoveBody(RigidBody& body) {
    while (!body._links.empty()) DestroyConstraint(*body._links.back());
    // Bullet's body goes with the next step's leavers; the component gets a new one if it comes back.
    body._body->setUserPointer(nullptr);
    _leavingObjects.push_back(std::move(body._body));
    _leavingShapes.push_back(std::move(body._emptyShape));
    // The parked Bullet body points at its compound and shapes until LetGo, so they are parked
    // with it instead of freed.
    _leavingShapes.push_back(std::move(body._compound));
    for (auto& shape : body._shapes) _leavingShapes.push_back(std::move(shape));
    body._shapes.clear();
    for (Collider* collider : body._owned) {
        collider->_owner = nullptr;
        // A trigger of this body has no owner from here on. Its object still carries the kinematic
        // flag, and ResolveOwners sees that it no longer fits and rebuilds it.
        if (collider->_info) collider->_info->body = nullptr;
    }
    body._owned.clear();
    body._solids.clear();
    body._info->colliders.clear();
    body._info->body = nullptr;
    _bodies[body._index] = nullptr;
    _gaps = true;
    body._world = nullptr;
    _structureDirty = true;
    _writeOrderDirty = true;
    _bodiesChanged = true;
}

void PhysicsWorld::ForgetBody(RigidBody& body) {
    std::vector<Joint*> naming;
    // The list is emptied before the loop because destroying a joint leads back to Unname, which
    // would otherwise erase from the list being walked. With _named null, Unname does nothing.
    naming.swap(body._namedBy);
    for (Joint* joint : naming) {
        joint->_named = nullptr;
        if (joint->connectedBody != &body) continue;  // told of another body since; filed anew when next looked at
        joint->connectedBody = nullptr;
        DestroyConstraint(*joint);
        _scene.Destroy(*joint);  // a link to nothing is no link
    }
}

void PhysicsWorld::AddCollider(Collider& collider) {
    // Given once and kept when the collider leaves and returns. Trigger pairs are ordered by these
    // numbers; 0 means none given yet.
    if (collider._id == 0) collider._id = _nextId++;
    if (!collider._info) collider._info = std::make_unique<PhysicsObjectInfo>();
    collider._world = this;
    collider._owner = nullptr;
    collider._appliedTrigger = collider.isTrigger;
    collider._syncedStamp = 0;
    collider._index = _colliders.size();
    _colliders.push_back(&collider);
    _structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Leave(collider);
    if (RigidBody* owner = collider._owner) {
        owner->_shapeDirty = true;
        owner->_owned.erase(std::find(owner->_owned.begin(), owner->_owned.end(), &collider));
    }
    _colliders[collider._index] = nullptr;
    _gaps = true;
    collider._world = nullptr;
    collider._owner = nullptr;
    _structureDirty = true;

    // Pairs are erased first and reported afterwards, since a callback may remove further
    // colliders and change _pairs during the walk. Only a pair whose enter was sent is owed an
    // exit.
    std::vector<Pair> owed;
    for (auto it = _pairs.begin(); it != _pairs.end();) {
        if (it->a == &collider || it->b == &collider) {
            if (it->announced) owed.push_back(*it);
            it = _pairs.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pair& pair : owed) SendTrigger(*pair.a, *pair.b, false);
}

// Only registers the joint. The constraint is made by BuildPendingJoints, once the bodies it needs
// are in the world.
void PhysicsWorld::AddJoint(Joint& joint) {
    joint._world = this;
    joint._index = _joints.size();
    _joints.push_back(&joint);
    Name(joint);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    DestroyConstraint(joint);
    Unname(joint);
    _joints[joint._index] = nullptr;
    _gaps = true;
    joint._world = nullptr;
}

// ---- settings -----------------------------------------------------------------------------

void PhysicsWorld::SetLayersCollide(std::string_view layerA, std::string_view layerB, bool collide) {
    const auto a = Layers::IndexOf(layerA);
    const auto b = Layers::IndexOf(layerB);
    if (!a || !b) {
        Log::Error("Physics: unknown layer \"" + std::string(a ? layerB : layerA) + "\" in the collision matrix");
        return;
    }
    SetLayersCollide(*a, *b, collide);
}

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
    // Leaving early spares the refiltering below, which takes the world's objects out and puts
    // them in again.
    if (LayersCollide(layerA, layerB) == collide) return;
    if (collide) {
        // Both rows are set, so the answer does not depend on which object of a pair comes first.
        // For layers 3 and 5 that is bit 5 of row 3 and bit 3 of row 5.
        _layerMatrix[layerA] |= 1u << layerB;
        _layerMatrix[layerB] |= 1u << layerA;
    } else {
        _layerMatrix[layerA] &= ~(1u << layerB);
        _layerMatrix[layerB] &= ~(1u << layerA);
    }
    // The filter is asked when a pair forms, so existing pairs follow the old matrix until Sync
    // adds the objects again.
    _refilterAll = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return (_layerMatrix[LayerBit(layerA)] >> LayerBit(layerB)) & 1u;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    _gravity = gravity;
    _bullet->world->setGravity(ToBt(gravity));
    // The bodies opt out of the world's gravity and hold their own, so they have to be told one by
    // one. This can run between a removal and the next Compact, hence the null check.
    for (RigidBody* body : _bodies) {
        if (!body) continue;
        body->_body->setGravity(body->_appliedGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    }
}

int PhysicsWorld::solverIterations() const { return _bullet->world->getSolverInfo().m_numIterations; }
void PhysicsWorld::SetSolverIterations(int iterations) {
    _bullet->world->getSolverInfo().m_numIterations = std::max(1, iterations);
}

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    _dt = dt;
    Sync();
    // With zero substeps allowed, Bullet takes one step of exactly dt instead of splitting or
    // saving up time.
    _bullet->world->stepSimulation(dt, 0, dt);
    // Poses reach the nodes before joints and triggers are looked at, so trigger callbacks see
    // where the bodies ended up.
    WriteBack();
    _bullet->aabbsStale = true;
    CheckBrokenJoints();
    UpdateTriggers();
}

void PhysicsWorld::EndOfFrame() { BuildPendingJoints(); }

// Brings Bullet up to date with the scene, before a step and before a raycast. The order matters:
// owners decide whether a collider has its own object or is part of a body, colliders mark the
// bodies whose shape changed, and those bodies are rebuilt after that, once each however many
// colliders changed.
void PhysicsWorld::Sync() {
    Compact();
    // A trigger flag flipped or a node moved to another parent changes who owns what; the
    // owners are looked up again only when the scene's structure changed.
    for (Collider* collider : _colliders) {
        // One mismatch is enough, as ResolveOwners goes through every collider anyway.
        if (_structureDirty) break;
        if (collider->isTrigger != collider->_appliedTrigger) _structureDirty = true;
    }
    if (_scene.structureStamp() != _structureSeen) {
        _structureSeen = _scene.structureStamp();
        _writeOrderDirty = true;  // a body may have moved under another
        for (Collider* collider : _colliders) {
            if (_structureDirty) break;
            if (OwnerOf(*collider) != collider->_owner) _structureDirty = true;
        }
    }
    if (_structureDirty) ResolveOwners();
    for (RigidBody* body : _bodies) SyncBody(*body);
    for (Collider* collider : _colliders) SyncCollider(*collider);
    for (RigidBody* body : _bodies) {
        if (body->_shapeDirty) RebuildBodyShape(*body);
    }
    // Taking an object out drops its pairs, and adding it again makes the broadphase ask the
    // filter anew.
    if (_refilterAll) {
        _refilterAll = false;
        for (RigidBody* body : _bodies) {
            if (body->_body->getBroadphaseHandle()) ReAdd(*body);
        }
        for (Collider* collider : _colliders) {
            if (collider->_object) ReAdd(*collider);
        }
    }
    BuildPendingJoints();
    // Comes after the joints, so that a constraint given up by relinking also leaves before the
    // step.
    LetGo();
    if (_writeOrderDirty) {
        _writeOrderDirty = false;
        for (RigidBody* body : _bodies) {
            // Depth is the number of nodes above the body. Sorting by it puts a body after any
            // body above it, which WriteBack needs to turn world poses into local ones.
            body->_depth = 0;
            for (const Node* n = body->node().parent(); n; n = n->parent()) ++body->_depth;
        }
        _writeOrder = _bodies;
        std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                         [](const RigidBody* a, const RigidBody* b) { return a->_depth < b->_depth; });
    }
}

void PhysicsWorld::ResolveOwners() {
    _structureDirty = false;
    _writeOrderDirty = true;
    // Indexed by the bodies' _index, which holds because Sync has run Compact first.
    std::vector<std::vector<Collider*>> solids(_bodies.size());
    for (RigidBody* body : _bodies) body->_owned.clear();
    for (Collider* collider : _colliders) {
        RigidBody* owner = OwnerOf(*collider);
        if (owner) owner->_owned.push_back(collider);
        if (owner && !collider->isTrigger) {
            collider->_owner = owner;
            collider->_appliedTrigger = false;
            collider->_syncedStamp = 0;  // its pose in its body depends on which body that is
            // A solid collider under a body is built into that body's shape, so an object it had
            // on its own has to go.
            Leave(*collider);
            solids[owner->_index].push_back(collider);
            continue;
        }
        // A collider with an object of its own keeps it while it is built for what it is now:
        // rebuilding every one would take a whole board out of Bullet's world and in again.
        const btCollisionObject* object = collider->_object.get();
        // The object may stay only if it is in Bullet's world, has the same owner as before, is
        // kinematic exactly when it has an owner, and is without contact response exactly when it
        // is a trigger.
        const bool standing = object && object->getBroadphaseHandle() && collider->_info->body == owner &&
                              collider->_owner == owner && object->isKinematicObject() == (owner != nullptr) &&
                              !object->hasContactResponse() == collider->isTrigger &&
                              collider->_appliedTrigger == collider->isTrigger;
        collider->_owner = owner;
        collider->_appliedTrigger = collider->isTrigger;
        if (standing) continue;
        collider->_syncedStamp = 0;
        RebuildColliderObject(*collider);
    }
    for (size_t i = 0; i < _bodies.size(); ++i) {
        // The comparison includes the order, which is also the order of the compound's children.
        // An equal list leaves the body's shape alone.
        if (solids[i] != _bodies[i]->_solids) {
            _bodies[i]->_solids = std::move(solids[i]);
            _bodies[i]->_shapeDirty = true;
        }
    }
}

// Takes the nearest body at or above the collider's node that is registered here. A body that has
// left the world is passed over, so its colliders go to the next one further up, or become static.
RigidBody* PhysicsWorld::OwnerOf(const Collider& collider) const {
    for (Node* n = &collider.node(); n; n = n->parent()) {
        RigidBody* candidate = n->GetComponent<RigidBody>();
        if (candidate && candidate->_world == this) return candidate;
    }
    return nullptr;
}

void PhysicsWorld::ApplyMass(RigidBody& body) {
    btRigidBody& rb = *body._body;
    const float mass = std::max(body.mass, 1e-6f);
    if (body.isKinematic) {
        // Mass zero is Bullet's way of saying immovable, and it also raises the static flag. The
        // next statement clears that flag, since a kinematic body has to stay among those Bullet
        // moves.
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        if (!body._solids.empty()) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        // A body without solid colliders, or with a shape that yields no inertia, still needs some
        // to be able to turn: mass 2 gives 0.2 about each axis.
        if (inertia.isZero()) inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
        // A ball of radius 0.5 and mass 1 has inertia 0.1 and turns as if it had 1.0 while a chain
        // link holds it. CountChainLink calls this method when the first link comes or the last
        // one goes.
        if (body._chainLinks > 0 && _solver == Solver::Rope) inertia *= kChainBodyInertiaScale;
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(mass, inertia);
        // Equal inertia about every axis has no gyroscopic torque, so Bullet need not work it out.
        const bool round = inertia.x() == inertia.y() && inertia.y() == inertia.z();
        rb.setFlags(round ? rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                          : rb.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    rb.updateInertiaTensor();
    body._appliedKinematic = body.isKinematic;
    // The clamped mass is stored because SyncBody compares against the clamped mass; storing the
    // raw field would apply a mass of 0 anew at every sync.
    body._appliedMass = mass;
}

void PhysicsWorld::SyncBody(RigidBody& body) {
    btRigidBody& rb = *body._body;
    const float mass = std::max(body.mass, 1e-6f);
    const bool kinematic = body.isKinematic;
    // A kinematic body ignores changes to its mass; the current value is picked up when it turns
    // dynamic, as the changed flag leads here too.
    if (kinematic != body._appliedKinematic || (!kinematic && mass != body._appliedMass)) ApplyMass(body);
    if (body.useGravity != body._appliedGravity || body._appliedMass < 0.0f) {
        body._appliedGravity = body.useGravity;
        rb.setGravity(body.useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
    }
    // The step length counts as well, because DampingFor turns the same drag into another damping
    // when it changes.
    if (body.drag != body._appliedDrag || body.angularDrag != body._appliedAngularDrag || _dt != body._appliedDt) {
        body._appliedDrag = body.drag;
        body._appliedAngularDrag = body.angularDrag;
        body._appliedDt = _dt;
        rb.setDamping(DampingFor(body.drag, _dt), DampingFor(body.angularDrag, _dt));
    }
    if (body.node().layer() != body._info->layer) {
        body._info->layer = body.node().layer();
        // Pairs already formed were judged by the old layer.
        if (rb.getBroadphaseHandle()) ReAdd(body);
    }
    const uint64_t stamp = body.node().poseStamp();
    if (stamp == body._syncedStamp) return;  // nothing moved the node
    body._syncedStamp = stamp;
    const Vec3 position = body.node().position();
    const Quat rotation = body.node().rotation();
    // A stamp can change while the pose does not, so the poses are compared too. The comparison is
    // exact, which works because WriteBack stores the very values the node will report.
    if (position != body._syncedPosition || rotation != body._syncedRotation) {
        // The game moved the node: a kinematic body travels there in the step, a dynamic
        // one is put there at rest.
        const btTransform pose = ToBt(position, rotation);
        rb.setWorldTransform(pose);
        // For a kinematic body the interpolation transform stays behind on purpose: Bullet works
        // out the body's velocity from the distance between the two, and with it how it pushes
        // what it meets.
        if (!kinematic) {
            rb.setInterpolationWorldTransform(pose);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        body._syncedPosition = position;
        body._syncedRotation = rotation;
        if (rb.getBroadphaseHandle()) _bullet->world->updateSingleAabb(&rb);
    }
}

void PhysicsWorld::SyncCollider(Collider& collider) {
    Node& node = collider.node();
    // While the node's stamp holds, so do its scale and pose; the fields are read every step.
    const uint64_t stamp = node.poseStamp();
    // Has to run before the stamp is overwritten below, as does the test for moved.
    if (stamp != collider._syncedStamp) collider._syncedScale = node.lossyScale();
    const bool moved = stamp != collider._syncedStamp || collider.center != collider._syncedCenter;
    collider._syncedStamp = stamp;
    collider._syncedCenter = collider.center;
    ShapeKey key;
    collider.Describe(collider._syncedScale, key);
    // A solid collider is described relative to its body, so carrying the whole body around leaves
    // the key equal and the shape untouched.
    if (collider._owner && !collider.isTrigger) {
        if (moved) {
            PoseInAncestor(node, collider._owner->node(), collider.center, key.position, key.rotation);
        } else {
            // Nothing moved, so the last pose is copied into the new key, and the comparison below
            // then sees only changes of shape.
            key.position = collider._key.position;
            key.rotation = collider._key.rotation;
        }
        if (!(key == collider._key)) {
            collider._key = key;
            collider._owner->_shapeDirty = true;
        }
        return;
    }
    if (!(key == collider._key)) {
        collider._key = key;
        // The rebuild also takes over pose and layer, so nothing is left to do after it.
        RebuildColliderObject(collider);
        return;
    }
    if (moved) {
        Vec3 position;
        Quat rotation;
        WorldPoseOf(collider, position, rotation);
        if (position != collider._syncedPosition || rotation != collider._syncedRotation) {
            collider._syncedPosition = position;
            collider._syncedRotation = rotation;
            collider._object->setWorldTransform(ToBt(position, rotation));
            _bullet->world->updateSingleAabb(collider._object.get());
        }
    }
    if (node.layer() != collider._info->layer) {
        collider._info->layer = node.layer();
        ReAdd(collider);
    }
}

void PhysicsWorld::RebuildBodyShape(RigidBody& body) {
    btRigidBody& rb = *body._body;
    // The body leaves Bullet's world while its shape is exchanged, so that pairs and contacts made
    // with the old shape do not live on.
    if (rb.getBroadphaseHandle()) _bullet->world->removeRigidBody(&rb);
    body._shapes.clear();
    body._compound.reset();
    PhysicsObjectInfo& info = *body._info;
    info.colliders = body._solids;
    info.compound = false;
    for (Collider* collider : body._solids) {
        collider->Describe(collider->node().lossyScale(), collider->_key);
        PoseInAncestor(collider->node(), body.node(), collider->center, collider->_key.position, collider->_key.rotation);
    }
    const Quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (body._solids.empty()) {
        rb.setCollisionShape(body._emptyShape.get());
    } else if (body._solids.size() == 1 && body._solids[0]->_key.position == Vec3(0.0f) &&
               body._solids[0]->_key.rotation == identity) {
        // A single collider that sits exactly at the body's origin, unturned, serves directly and
        // spares the cost of a compound.
        body._shapes.push_back(MakeShape(body._solids[0]->_key));
        rb.setCollisionShape(body._shapes[0].get());
    } else {
        // False leaves out the compound's tree over its children; the count reserves room for
        // them.
        body._compound = std::make_unique<btCompoundShape>(false, int(body._solids.size()));
        for (Collider* collider : body._solids) {
            // The compound only points at its children; _shapes owns them.
            body._shapes.push_back(MakeShape(collider->_key));
            body._compound->addChildShape(ToBt(collider->_key.position, collider->_key.rotation), body._shapes.back().get());
        }
        rb.setCollisionShape(body._compound.get());
        info.compound = true;
    }
    // A body that moves further in a step than its thinnest half-width is swept, so it cannot tunnel.
    float thinnest = 0.0f;
    for (Collider* collider : body._solids) {
        const ShapeKey& key = collider->_key;
        // For a box this is half its shortest side, for the round shapes their radius. A 1 x 0.2 x
        // 2 box and a ball of radius 0.3 give 0.1 and 0.3, so the body is swept once it moves more
        // than 0.1 a step, with a sphere of radius 0.08.
        const float thin = key.kind == 1 ? std::min(key.size.x, std::min(key.size.y, key.size.z)) * 0.5f : key.size.x;
        thinnest = thinnest > 0.0f ? std::min(thinnest, thin) : thin;
    }
    // A body without colliders gets 0 here, which turns the sweep off.
    rb.setCcdMotionThreshold(thinnest);
    rb.setCcdSweptSphereRadius(thinnest * 0.8f);
    body._appliedMass = -1.0f;  // inertia follows the new shape
    // The applied mass alone would not do: SyncBody skips the mass comparison for a kinematic
    // body, so the flag is made to differ as well.
    body._appliedKinematic = !body.isKinematic;
    SyncBody(body);
    // Bullet files a body by its flags at the moment it is added, so SyncBody has to set them
    // first.
    _bullet->world->addRigidBody(&rb);
    body._shapeDirty = false;
}

// Builds or rebuilds the object of a collider that stands on its own: a static one, or a trigger
// with or without a body. An object already in the world is taken out before its old shape is
// freed and is then reused.
void PhysicsWorld::RebuildColliderObject(Collider& collider) {
    Node& node = collider.node();
    if (!collider._object) {
        collider._object = std::make_unique<btCollisionObject>();
        collider._object->setUserPointer(collider._info.get());
    } else if (collider._object->getBroadphaseHandle()) {
        _bullet->world->removeCollisionObject(collider._object.get());
    }
    collider.Describe(node.lossyScale(), collider._key);
    collider._shape = MakeShape(collider._key);
    btCollisionObject& object = *collider._object;
    object.setCollisionShape(collider._shape.get());
    // A trigger on a body is kinematic because it travels with that body; without an owner the
    // object is static.
    int flags = collider._owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Contacts are still found, for UpdateTriggers to read, but they push nothing.
    if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.forceActivationState(collider._owner ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    PhysicsObjectInfo& info = *collider._info;
    info.body = collider._owner;
    info.colliders = {&collider};
    info.layer = node.layer();
    info.trigger = collider.isTrigger;
    info.compound = false;
    // Noting the pose here keeps the next SyncCollider from taking it for a move.
    WorldPoseOf(collider, collider._syncedPosition, collider._syncedRotation);
    object.setWorldTransform(ToBt(collider._syncedPosition, collider._syncedRotation));
    _bullet->world->addCollisionObject(&object);
}

void PhysicsWorld::ReAdd(RigidBody& body) {
    _bullet->world->removeRigidBody(body._body.get());
    _bullet->world->addRigidBody(body._body.get());
}

void PhysicsWorld::ReAdd(Collider& collider) {
    _bullet->world->removeCollisionObject(collider._object.get());
    _bullet->world->addCollisionObject(collider._object.get());
}

void PhysicsWorld::BuildPendingJoints() {
    // A joint's own body is the first on its node, so it stays while the scene's structure and
    // the world's bodies do: a joint linked then, to the body it is still told to, stands.
    Compact();
    // Compared before both are noted anew below. If a body came or went, or the scene's structure
    // changed, the joints go through SyncJoint, which looks up their own bodies again.
    const bool bodiesKept = !_bodiesChanged && _scene.structureStamp() == _jointsCheckedAt;
    _bodiesChanged = false;
    _jointsCheckedAt = _scene.structureStamp();
    for (size_t i = 0; i < _joints.size(); ++i) {
        Joint& joint = *_joints[i];
        Name(joint);
        const bool standing = bodiesKept && joint._constraint && joint._linkedOther == joint.connectedBody &&
                              joint.breakForce == joint._appliedBreakForce && _dt == joint._appliedDt;
        if (!standing) SyncJoint(joint);
    }
}

void PhysicsWorld::SyncJoint(Joint& joint) {
    RigidBody* own = joint.node().GetComponent<RigidBody>();
    // A body that is not active in this world counts as missing, and a link made with it is given
    // up below.
    if (own && own->_world != this) own = nullptr;
    RigidBody* other = joint.connectedBody;
    if (joint._constraint) {
        if (joint._linkedOwn != own || joint._linkedOther != other) {
            // Carries on past this block, so the new link is made in the same call if its bodies
            // are ready.
            DestroyConstraint(joint);  // the game linked it elsewhere
        } else {
            if (joint.breakForce != joint._appliedBreakForce || _dt != joint._appliedDt) {
                joint._appliedBreakForce = joint.breakForce;
                joint._appliedDt = _dt;
                // Bullet compares impulses, which are force times step length: 500 newtons at a
                // step of 0.02 give 10. That is why a new step length also leads here. An infinite
                // force stays infinite, and the joint does not break.
                joint._constraint->setBreakingImpulseThreshold(std::max(joint.breakForce, 0.0f) * _dt);
            }
            return;
        }
    }
    // A broken joint waits to be destroyed and must not be linked again meanwhile.
    if (joint._broken) return;
    if (!own) {
        if (!joint._missingBodyReported) {
            // Pending joints are tried again and again, so the error is logged once per joint.
            joint._missingBodyReported = true;
            Log::Error(joint.typeName() + " on \"" + joint.node().Path() + "\" needs a RigidBody on its node");
        }
        return;
    }
    if (other == own) return;
    if (other && other->_world != this) return;  // waits for the other body to be active

    Vec3 framePosition;
    Quat frameRotation;
    joint.LocalFrame(framePosition, frameRotation);
    // The body's transform has no scale, so the link's place is scaled here.
    framePosition *= own->node().lossyScale();
    const btTransform ownFrame = ToBt(framePosition, frameRotation);
    // Poses as the nodes stand now: the game may have moved them since the last step.
    const btTransform ownPose = ToBt(own->node().position(), own->node().rotation());
    const btTransform otherPose = other ? ToBt(other->node().position(), other->node().rotation()) : btTransform::getIdentity();
    // The same link point seen from the other body, so the constraint starts out satisfied. With
    // own at x = 3, other at x = 1 and the link 0.5 along own's x, it lies at 3.5 in the world and
    // at 2.5 for the other.
    const btTransform otherFrame = otherPose.inverse() * ownPose * ownFrame;
    // Without a connected body the link is to Bullet's shared fixed body. The other pose is then
    // the identity, so otherFrame is in world space.
    btRigidBody& otherBody = other ? *other->_body : btTypedConstraint::getFixedBody();
    joint._constraint = joint.CreateConstraint(*own->_body, otherBody, ownFrame, otherFrame);
    joint._appliedBreakForce = joint.breakForce;
    joint._appliedDt = _dt;
    joint._constraint->setBreakingImpulseThreshold(std::max(joint.breakForce, 0.0f) * _dt);
    joint._linkedOwn = own;
    joint._linkedOther = other;
    // The second argument turns off collisions between the two bodies, which the pair filter asks
    // about through checkCollideWith.
    _bullet->world->addConstraint(joint._constraint.get(), true);
    own->_links.push_back(&joint);
    if (other) other->_links.push_back(&joint);
    // Reads _linkedOwn and _linkedOther, so it has to follow the lines that set them.
    CountChainLink(joint, 1);
}

void PhysicsWorld::CountChainLink(Joint& joint, int change) {
    if (!dynamic_cast<ChainJoint*>(&joint)) return;
    for (RigidBody* body : {joint._linkedOwn, joint._linkedOther}) {
        if (!body) continue;
        const bool held = body->_chainLinks > 0;
        body->_chainLinks += change;
        // Mass is applied only when the count leaves or reaches zero: going from 0 to 1 or from 1
        // to 0 changes the inertia, going from 1 to 2 does not.
        if (held != (body->_chainLinks > 0) && body->_world == this) ApplyMass(*body);
    }
}

void PhysicsWorld::DestroyConstraint(Joint& joint) {
    if (!joint._constraint) return;
    // Has to run while the joint still knows its two bodies.
    CountChainLink(joint, -1);
    for (RigidBody* body : {joint._linkedOwn, joint._linkedOther}) {
        if (body) body->_links.erase(std::find(body->_links.begin(), body->_links.end(), &joint));
    }
    // Bullet's world still lists the constraint, so it is parked for LetGo instead of freed. It no
    // longer counts as a link of the joint.
    _leavingConstraints.push_back(std::move(joint._constraint));
    joint._linkedOwn = nullptr;
    joint._linkedOther = nullptr;
}

void PhysicsWorld::WriteBack() {
    // Parents come before children, so a parent has its final pose before its children use it.
    ParentPose parent;
    for (RigidBody* body : _writeOrder) {
        Node& node = body->node();
        const Node* up = node.parent();
        // Uses the flag the step ran with, as isKinematic may have been changed since. A kinematic
        // body's node is the game's to move, so nothing is written to it.
        if (!body->_appliedKinematic) {
            const btTransform& pose = body->_body->getWorldTransform();
            const Vec3 position = ToVec3(pose.getOrigin());
            const Quat rotation = ToQuat(pose.getRotation());
            if (up) {
                parent.Of(*up);
                node.SetLocalPositionAndRotation(Vec3(parent.toLocal * Vec4(position, 1.0f)), parent.toLocalRotation * rotation);
            } else {
                node.SetLocalPositionAndRotation(position, rotation);
            }
        }
        // Bullet now holds what the node says: note it, so the next Sync sees only what the game moved.
        const uint64_t stamp = node.poseStamp();
        if (stamp == body->_syncedStamp) continue;  // neither it nor a body above it moved
        if (up) {
            parent.Of(*up);
            // SyncBody compares this with the node's position exactly. A difference in the last
            // bit would look like a move by the game, and a dynamic body would be stopped.
            body->_syncedPosition = PositionUnder(parent.toWorld, node.localPosition());
            body->_syncedRotation = parent.rotation * node.localRotation();
        } else {
            body->_syncedPosition = node.localPosition();
            body->_syncedRotation = node.localRotation();
        }
        // Moving a body's node as a whole leaves the shapes of the colliders on it as they were.
        for (Collider* collider : body->_solids) {
            // Only colliders on the body's own node share its stamp; those on child nodes have
            // their own. One that was up to date with the old stamp is passed on to the new one,
            // which has to happen before the body's stamp changes below.
            if (&collider->node() == &node && collider->_syncedStamp == body->_syncedStamp) collider->_syncedStamp = stamp;
        }
        body->_syncedStamp = stamp;
    }
}

void PhysicsWorld::CheckBrokenJoints() {
    // Walks a copy, so that joints leaving the list in the meantime do not disturb the loop.
    for (Joint* joint : std::vector<Joint*>(_joints)) {
        // Bullet disables a constraint whose impulse went past its breaking threshold, so a
        // disabled one is taken as having given way.
        if (!joint || !joint->_constraint || joint->_broken || joint->_constraint->isEnabled()) continue;
        joint->_broken = true;
        _scene.Destroy(*joint);
    }
}

// ---- triggers -----------------------------------------------------------------------------

void PhysicsWorld::UpdateTriggers() {
    // Collects the pairs touching now, compares them with the last step's, and sends exits and
    // then enters. If the last step had 1-2 and 3-4 and this one has 3-4 and 5-6, then 1-2 gets an
    // exit, 3-4 stays silent and 5-6 gets an enter.
    std::vector<Pair> touching;
    btDispatcher& dispatcher = _bullet->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsObjectInfo* a = InfoOf(manifold->getBody0());
        const PhysicsObjectInfo* b = InfoOf(manifold->getBody1());
        if (!a || !b || (!a->trigger && !b->trigger)) continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet keeps contact points while the shapes are still slightly apart; a positive
            // distance is such a gap and does not count as touching.
            if (point.getDistance() > 0.0f) continue;
            Collider* ca = a->At(point.m_index0);
            Collider* cb = b->At(point.m_index1);
            if (!ca || !cb || ca == cb) break;
            // The lower id goes first, so two colliders make the same pair whichever way round
            // Bullet lists them.
            if (ca->_id > cb->_id) std::swap(ca, cb);
            touching.push_back({ca, cb, false});
            break;
        }
    }
    const auto less = [](const Pair& x, const Pair& y) {
        return x.a->_id != y.a->_id ? x.a->_id < y.a->_id : x.b->_id < y.b->_id;
    };
    const auto same = [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; };
    std::sort(touching.begin(), touching.end(), less);
    // Drops only neighbours that are equal, so it relies on the sort before it.
    touching.erase(std::unique(touching.begin(), touching.end(), same), touching.end());

    std::vector<Pair> exits;
    // Needs both lists in the order of less. _pairs has it because it was a sorted list like this
    // one, and erasing from it keeps the order.
    std::set_difference(_pairs.begin(), _pairs.end(), touching.begin(), touching.end(), std::back_inserter(exits), less);
    for (Pair& pair : touching) {
        auto it = std::lower_bound(_pairs.begin(), _pairs.end(), pair, less);
        if (it != _pairs.end() && same(*it, pair)) pair.announced = it->announced;
    }
    // Installed before any callback runs, so a collider disabled in one finds its current pairs in
    // RemoveCollider.
    _pairs = std::move(touching);

    for (const Pair& pair : exits) {
        if (pair.announced) SendTrigger(*pair.a, *pair.b, false);
    }
    // Callbacks may disable colliders, which takes their pairs out at once.
    for (size_t i = 0; i < _pairs.size(); ++i) {
        if (_pairs[i].announced) continue;
        // Set before the callback: if that disables one of the two colliders, RemoveCollider finds
        // the pair announced and sends the matching exit.
        _pairs[i].announced = true;
        Collider& a = *_pairs[i].a;
        Collider& b = *_pairs[i].b;
        SendTrigger(a, b, true);
    }
}

void PhysicsWorld::SendTrigger(Collider& a, Collider& b, bool enter) {
    if (_scene.isTearingDown()) return;
    auto deliver = [enter](Collider& self, Collider& other) {
        // Collected beforehand because a callback can change the node's list of components.
        std::vector<Component*> receivers;
        for (const auto& c : self.node().components()) receivers.push_back(c.get());
        for (Component* c : receivers) {
            if (!Receives(*c)) continue;
            if (enter) c->OnTriggerEnter(other);
            else c->OnTriggerExit(other);
        }
    };
    deliver(a, b);
    deliver(b, a);
}

// ---- queries ------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask) {
    const float length = glm::length(direction);
    // Also turns away a NaN length or distance, as the comparisons are written to fail for it.
    if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return std::nullopt;
    // An infinite distance would put the ray's end at infinity, so it is capped at a million
    // units.
    maxDistance = std::min(maxDistance, 1e6f);
    // Takes in what the game moved since the last step, so the ray meets things where their nodes
    // stand now.
    Sync();
    if (_bullet->aabbsStale) {
        _bullet->world->updateAabbs();
        _bullet->aabbsStale = false;
    }
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    RayCallback callback;
    callback.mask = layerMask;
    _bullet->world->rayTest(from, to, callback);
    if (!callback.collider) return std::nullopt;
    RaycastHit hit;
    // Bullet gives the hit as a share of the ray: 0.25 of a ray 40 long is a distance of 10.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    hit.point = origin + unit * hit.distance;
    const Vec3 normal = ToVec3(callback.normal);
    // A hit without a usable normal gets one that faces back along the ray.
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : -unit;
    hit.collider = callback.collider;
    return hit;
}

}  // namespace engine
