#pragma once
// Internal to engine/physics: the world's constraint solver.
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {

class ChainLinkConstraint;

// Bullet's sequential impulse solver (projected Gauss-Seidel on velocity-level constraints with
// Baumgarte stabilisation), with changes for ropes. In the literature's terms:
// - A chain link's pivot is three bilateral Jacobian rows, J = [I, -[r_a]x, -I, [r_b]x]. The
//   pivots of links that follow one another through bodies they share are solved as one chain,
//   exactly, in each Gauss-Seidel pass: the chain's system J M^-1 J^T lambda = b is block
//   tridiagonal (3x3 blocks: each diagonal block a pivot's effective mass inverse, each
//   off-diagonal one the coupling through a shared body), is factored once a step by block
//   elimination and is solved by forward and back substitution in time linear in the links
//   (Baraff's linear-time method for acyclic articulations, on a path). Solving the links a row
//   at a time instead spreads a pull along a chain by one link a pass, so a long chain needs many
//   passes to stay taut.
// - A link's limits are unilateral angular rows solved together with its own pivot as one block:
//   the pivot is eliminated (a Schur complement), which leaves a system of at most 2x2 whose
//   impulses may only push, solved directly. Stopping a swing then does not pull the link apart.
// - Contacts, friction and other joints are Bullet's rows, solved one at a time after the chains
//   in each pass, on SSE; Bullet warm starts the contacts from the last step's impulses. The
//   chains and limits start each step from zero: being exact in each pass, they need no warm
//   start.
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
        Columns pointA;  // a body's velocity at its pivot per unit of its turn: -[r]x, its angular Jacobian
        Columns pointB;
        Columns turnA;   // a body's turn per unit impulse at its pivot: I^-1 [r]x
        Columns turnB;
        // The factored chain: this link's diagonal block once the links before it are eliminated,
        // inverted; what carries a solution from this link back to the one before (the inverse of
        // the block before times the off-diagonal block), and its transpose.
        Columns inverse;
        Columns carry;
        Columns carryBack;
        Lane4 bias;     // the right-hand side: pivot b's velocity from pivot a's sought, less what they had at the start
        Lane4 impulse;  // the accumulated impulse over the step so far
        Lane4 forward;  // the forward substitution's result, for the back substitution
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
        Columns pivotInverse;    // the link's pivot block alone, inverted: its effective mass
        btScalar reduced[2][2];  // the limits' block with the pivot eliminated: the Schur complement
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
