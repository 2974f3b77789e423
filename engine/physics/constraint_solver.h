#pragma once
// Internal to engine/physics: the world's constraint solver.
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {

class ChainLinkConstraint;

// Bullet's sequential impulse solver, with changes for ropes. The pivots of chain links that
// follow one another through bodies they share are solved as one chain, exactly, in each pass:
// their equations make a block tridiagonal system that is factored once a step and solved in
// time linear in the links. Solving links one row at a time instead spreads a pull along a
// chain by one link a pass, so a long chain needs many passes to stay taut. A link's limits are
// solved together with its own pivot, so stopping a swing does not pull the link apart.
// Contacts and other joints are solved a row at a time as in Bullet, on SSE.
class ConstraintSolver final : public btSequentialImpulseConstraintSolver {
public:
    // Four floats worked on at once; the fourth is left unused.
    using Lane4 = float __attribute__((vector_size(16)));
    // A 3x3 matrix by its columns, which is the form a product with a vector wants.
    struct Columns {
        Lane4 x;
        Lane4 y;
        Lane4 z;
    };

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                  int numConstraints, const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;

private:
    // A link's constraint and bodies. Impulses act on b at its pivot and, opposite, on a.
    struct Ends {
        ChainLinkConstraint* constraint;
        int bodyA;  // solver bodies
        int bodyB;
        bool movesA;
        bool movesB;
    };
    // One link of a chain, set up for the step.
    struct Link : Ends {
        btScalar invMassA;
        btScalar invMassB;
        Lane4 armA;
        Lane4 armB;
        Columns pointA;  // a body's velocity at its pivot per unit of its turn
        Columns pointB;
        Columns turnA;   // a body's turn per unit impulse at its pivot
        Columns turnB;
        // The factored chain: this link's block once the links before it are taken out, inverted,
        // and what carries a solution from this link back to the one before, and its transpose.
        Columns inverse;
        Columns carry;
        Columns carryBack;
        Lane4 bias;     // pivot b's velocity from pivot a's sought, less what they had at the start
        Lane4 impulse;  // over the step so far
        Lane4 forward;  // the forward pass's result, for the backward pass
    };
    // A link's limits and its pivot, solved as one small system: eliminating the pivot from it
    // leaves the limits' own block, whose impulses may only push.
    struct LimitBlock {
        int link;
        int rows;
        Lane4 axis[2];
        Lane4 spinA[2];          // a's turn per unit limit impulse
        Lane4 spinB[2];          // b's turn the other way
        Lane4 pivotPerLimit[2];  // the pivot impulse that holds the pivot against a unit limit impulse
        Columns pivotInverse;    // the link's pivot block alone, inverted
        btScalar reduced[2][2];  // the limits' block with the pivot eliminated
        btScalar inverseDiagonal[2];
        btScalar pairInverse[2][2];
        btScalar wanted[2];      // limit velocity sought less what it had at the start
        btScalar applied[2];
    };
    struct BodyLinks {
        int first = -1;
        int second = -1;
        int count = 0;
        int chain = -1;
    };
    struct Run {
        int begin;
        int end;
    };

    void BuildChains(const btContactSolverInfo& info);
    int Across(int link, int body) const;
    void WalkChain(int start);
    void FactorChain(int begin, int end, btScalar fps);
    void AddLimits(int link, const Columns& pivotBlock, btScalar fps);
    btScalar SolveChains();
    btScalar SolveLimits();
    static void LimitPushes(const LimitBlock& block, const btScalar sought[2], btScalar push[2]);
    btScalar SolveRows(int iteration, const btContactSolverInfo& info);
    void InterleaveChains();

    std::vector<btTypedConstraint*> _rowConstraints;      // the group's constraints that Bullet's rows solve
    std::vector<ChainLinkConstraint*> _chainConstraints;  // and its chain links
    std::vector<Ends> _found;  // the group's links that move something, in constraint order
    std::vector<bool> _taken;
    std::vector<BodyLinks> _bodyLinks;
    std::vector<Link> _links;  // chain after chain, each from one end to the other
    std::vector<int> _chainEnds;
    std::vector<LimitBlock> _limits;
    std::vector<Run> _runs;
};

}  // namespace engine
