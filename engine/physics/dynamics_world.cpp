#include "engine/physics/dynamics_world.h"

#include <unordered_set>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

void DynamicsWorld::RemoveAll(std::span<btCollisionObject* const> objects,
                              std::span<btTypedConstraint* const> constraints) {
    if (!constraints.empty()) {
        const std::unordered_set<const btTypedConstraint*> gone(constraints.begin(), constraints.end());
        int kept = 0;
        for (int i = 0; i < m_constraints.size(); ++i) {
            if (!gone.count(m_constraints[i])) m_constraints[kept++] = m_constraints[i];
        }
        m_constraints.resize(kept);
        for (btTypedConstraint* constraint : constraints) {
            constraint->getRigidBodyA().removeConstraintRef(constraint);
            constraint->getRigidBodyB().removeConstraintRef(constraint);
        }
    }
    if (objects.empty()) return;
    std::unordered_set<const btBroadphaseProxy*> proxies;
    std::unordered_set<const btCollisionObject*> bodies;
    for (btCollisionObject* object : objects) {
        proxies.insert(object->getBroadphaseHandle());
        if (btRigidBody::upcast(object)) bodies.insert(object);
    }
    struct Gone final : btOverlapCallback {
        const std::unordered_set<const btBroadphaseProxy*>* proxies = nullptr;
        bool processOverlap(btBroadphasePair& pair) override {
            return proxies->count(pair.m_pProxy0) || proxies->count(pair.m_pProxy1);
        }
    } gone;
    gone.proxies = &proxies;
    getPairCache()->processAllOverlappingPairs(&gone, getDispatcher());
    int kept = 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        if (!bodies.count(m_nonStaticRigidBodies[i])) m_nonStaticRigidBodies[kept++] = m_nonStaticRigidBodies[i];
    }
    m_nonStaticRigidBodies.resize(kept);
    // Their pairs are gone, so the broadphase need not search the pair cache for each of them.
    auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
    btOverlappingPairCache* pairs = broadphase.m_paircache;
    btNullPairCache none;
    broadphase.m_paircache = &none;
    for (btCollisionObject* object : objects) btCollisionWorld::removeCollisionObject(object);
    broadphase.m_paircache = pairs;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    // What btRigidBody::applyDamping keeps, (1 - damping)^timeStep, for the last damping seen.
    struct Keep {
        btScalar damping = -1;
        btScalar share = 1;
        btScalar For(btScalar d, btScalar dt) {
            if (d != damping) {
                damping = d;
                share = btPow(btScalar(1) - d, dt);
            }
            return share;
        }
    };
    Keep linear;
    Keep angular;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject()) continue;
        body.setLinearVelocity(body.getLinearVelocity() * linear.For(body.getLinearDamping(), timeStep));
        body.setAngularVelocity(body.getAngularVelocity() * angular.For(body.getAngularDamping(), timeStep));
        if (body.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            // The prediction only bounds where the body may go this step, and a sphere's bounds
            // do not turn with it: its turn is left for the step's integration.
            btTransform& predicted = body.getInterpolationWorldTransform();
            predicted.setBasis(body.getWorldTransform().getBasis());
            predicted.setOrigin(body.getWorldTransform().getOrigin() + body.getLinearVelocity() * timeStep);
        } else {
            body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
        }
    }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    // The bodies the solver moves; kinematic and static ones join when a row needs them.
    _bodies.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isStaticOrKinematicObject()) _bodies.push_back(body);
    }
    // Contacts that push: a trigger's are only reported.
    _manifolds.resize(0);
    btDispatcher& dispatcher = *getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() > 0 && dispatcher.needsResponse(manifold->getBody0(), manifold->getBody1())) {
            _manifolds.push_back(manifold);
        }
    }
    // Joints that can move something: Bullet's islands leave out those between bodies that
    // never move, whose rows would divide by nothing.
    _constraints.resize(0);
    for (int i = 0; i < m_constraints.size(); ++i) {
        btTypedConstraint* constraint = m_constraints[i];
        if (constraint->isEnabled() && (!constraint->getRigidBodyA().isStaticOrKinematicObject() ||
                                        !constraint->getRigidBodyB().isStaticOrKinematicObject())) {
            _constraints.push_back(constraint);
        }
    }
    btConstraintSolver& solver = *m_constraintSolver;
    solver.prepareSolve(getNumCollisionObjects(), dispatcher.getNumManifolds());
    solver.solveGroup(_bodies.size() ? &_bodies[0] : nullptr, _bodies.size(),
                      _manifolds.size() ? &_manifolds[0] : nullptr, _manifolds.size(),
                      _constraints.size() ? &_constraints[0] : nullptr, _constraints.size(), info, m_debugDrawer,
                      &dispatcher);
    solver.allSolved(info, m_debugDrawer);
}

}  // namespace engine
