#pragma once
// Internal to engine/physics: Bullet's world as the game's physics runs it.
#include <span>

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's discrete world, cut to what the game uses:
// - No body here ever sleeps, so the world skips islands, which exist to put resting groups to
//   sleep, and hands the solver everything as one group each step: working the islands out and
//   sorting joints and contacts by them costs more than solving a board of ropes does.
// - A fast body is swept once a step, when it moves, and stops at its first hit, which keeps it
//   out of thin walls. Bullet also sweeps it before the solve to add a contact ahead of it,
//   which doubles the cost of fast bodies for a bounce that the next step's contact gives anyway.
// - The share of speed that damping keeps each step is worked out once for all the bodies that
//   share a damping, not twice a body, and a sphere's guess at where the step takes it, which
//   only bounds its sweep and its box, leaves out its turn.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Takes the constraints and then the objects out together: the pairs of all the objects
    // in one pass over Bullet's pair cache, the lists in one pass each, where Bullet's own
    // removals search them once an object.
    void RemoveAll(std::span<btCollisionObject* const> objects, std::span<btTypedConstraint* const> constraints);

protected:
    void calculateSimulationIslands() override {}
    void solveConstraints(btContactSolverInfo& info) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar) override {}

private:
    btAlignedObjectArray<btCollisionObject*> _bodies;
    btAlignedObjectArray<btPersistentManifold*> _manifolds;
    btAlignedObjectArray<btTypedConstraint*> _constraints;
};

}  // namespace engine
