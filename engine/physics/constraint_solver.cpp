#include "engine/physics/constraint_solver.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics/chain_link.h"

namespace engine {
namespace {

#if defined(__SSE2__)
// The solver's innermost step, one row of a joint or contact, on SSE: the projected Gauss-Seidel
// update delta = (rhs - cfm lambda - J v) / (J M^-1 J^T), with lambda clamped to its bounds
// (m_jacDiagABInv is the row's effective mass). Bullet ships it only for
// builds that turn SSE on, which the system library does not. Same sums as Bullet's own rows,
// in a different order.
__m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

void Store(btVector3& v, __m128 value) { _mm_storeu_ps(v.m_floats, value); }

// x + y + z of v; w is left out.
btScalar SumXyz(__m128 v) {
    const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(v, y), z));
}

void Apply(btSolverBody& body, const btVector3& linear, const btVector3& angular, __m128 impulse) {
    if (!body.m_originalBody) return;
    const __m128 push = _mm_mul_ps(_mm_mul_ps(Load(linear), Load(body.internalGetInvMass())), impulse);
    Store(body.internalGetDeltaLinearVelocity(),
          _mm_add_ps(Load(body.internalGetDeltaLinearVelocity()), _mm_mul_ps(push, Load(body.m_linearFactor))));
    Store(body.internalGetDeltaAngularVelocity(),
          _mm_add_ps(Load(body.internalGetDeltaAngularVelocity()),
                     _mm_mul_ps(Load(angular), _mm_mul_ps(impulse, Load(body.m_angularFactor)))));
}

template <bool kUpperLimit>
btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    const __m128 relative =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(Load(c.m_contactNormal1), Load(a.internalGetDeltaLinearVelocity())),
                              _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(a.internalGetDeltaAngularVelocity()))),
                   _mm_add_ps(_mm_mul_ps(Load(c.m_contactNormal2), Load(b.internalGetDeltaLinearVelocity())),
                              _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(b.internalGetDeltaAngularVelocity()))));
    const btScalar applied = c.m_appliedImpulse;
    btScalar delta = c.m_rhs - applied * c.m_cfm - SumXyz(relative) * c.m_jacDiagABInv;
    const btScalar sum = applied + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - applied;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (kUpperLimit && sum > c.m_upperLimit) {
        delta = c.m_upperLimit - applied;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    const __m128 impulse = _mm_set1_ps(delta);
    Apply(a, c.m_contactNormal1, c.m_angularComponentA, impulse);
    Apply(b, c.m_contactNormal2, c.m_angularComponentB, impulse);
    return delta / c.m_jacDiagABInv;
}
#endif

using Lane4 = ConstraintSolver::Lane4;
using Columns = ConstraintSolver::Columns;

Lane4 Lanes(const btVector3& v) {
    Lane4 lanes;
    std::memcpy(&lanes, v.m_floats, sizeof lanes);
    return lanes;
}

void Put(btVector3& v, Lane4 lanes) { std::memcpy(v.m_floats, &lanes, sizeof lanes); }

btScalar Dot(Lane4 x, Lane4 y) {
    const Lane4 p = x * y;
    return p[0] + p[1] + p[2];
}

Lane4 Cross(Lane4 x, Lane4 y) {
    const Lane4 x1 = __builtin_shufflevector(x, x, 1, 2, 0, 3);
    const Lane4 y1 = __builtin_shufflevector(y, y, 1, 2, 0, 3);
    const Lane4 z = x * y1 - x1 * y;
    return __builtin_shufflevector(z, z, 1, 2, 0, 3);
}

// ---- 3x3 matrices by their columns: the chain's set-up works in these, four lanes at a time.

Lane4 Times(const Columns& m, Lane4 v) { return m.x * v[0] + m.y * v[1] + m.z * v[2]; }

Columns Times(const Columns& m, const Columns& n) { return {Times(m, n.x), Times(m, n.y), Times(m, n.z)}; }

Columns operator-(const Columns& m, const Columns& n) { return {m.x - n.x, m.y - n.y, m.z - n.z}; }
Columns operator*(const Columns& m, btScalar s) { return {m.x * s, m.y * s, m.z * s}; }

Columns Diagonal(btScalar s) { return {Lane4{s, 0, 0, 0}, Lane4{0, s, 0, 0}, Lane4{0, 0, s, 0}}; }

// The matrix that crosses v with what it multiplies: Skew(v) u = v x u.
Columns Skew(Lane4 v) { return {Lane4{0, v[2], -v[1], 0}, Lane4{-v[2], 0, v[0], 0}, Lane4{v[1], -v[0], 0, 0}}; }

Columns Transposed(const Columns& m) {
    return {Lane4{m.x[0], m.y[0], m.z[0], 0}, Lane4{m.x[1], m.y[1], m.z[1], 0}, Lane4{m.x[2], m.y[2], m.z[2], 0}};
}

// The rows of the inverse are the crossed columns over the determinant.
Columns Inverse(const Columns& m) {
    const Lane4 r0 = Cross(m.y, m.z);
    const Lane4 r1 = Cross(m.z, m.x);
    const Lane4 r2 = Cross(m.x, m.y);
    const btScalar det = Dot(m.x, r0);
    const btScalar scale = det != 0 ? 1 / det : 0;
    return Transposed(Columns{r0 * scale, r1 * scale, r2 * scale});
}

Columns ColumnsOf(const btMatrix3x3& m) {
    return {Lane4{m[0][0], m[1][0], m[2][0], 0}, Lane4{m[0][1], m[1][1], m[2][1], 0},
            Lane4{m[0][2], m[1][2], m[2][2], 0}};
}

// A body's turn as the step began; a kinematic body's turn for this step is in its pose already.
btVector3 StartSpin(const btSolverBody& body) {
    if (!body.m_originalBody || body.m_originalBody->isStaticOrKinematicObject()) return btVector3(0, 0, 0);
    return body.m_angularVelocity + body.m_externalTorqueImpulse;
}

bool Moves(const btSolverBody& body) { return body.m_originalBody && body.m_originalBody->getInvMass() > 0; }

// Velocity of a body's point at arm from its centre, as the step began. A kinematic body
// already stands where the game moved it for this step, and the gap to it holds that move.
btVector3 StartVelocity(const btSolverBody& body, const btVector3& arm) {
    if (!body.m_originalBody || body.m_originalBody->isStaticOrKinematicObject()) return btVector3(0, 0, 0);
    return body.m_linearVelocity + body.m_externalForceImpulse + StartSpin(body).cross(arm);
}

}  // namespace

btScalar ConstraintSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                        btPersistentManifold** manifolds, int numManifolds,
                                                        btTypedConstraint** constraints, int numConstraints,
                                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Bullet's rows are for every constraint but the chain links, which are solved here.
    _rowConstraints.clear();
    _chainConstraints.clear();
    for (int i = 0; i < numConstraints; ++i) {
        ChainLinkConstraint* link = ChainLinkConstraint::From(constraints[i]);
        if (link) _chainConstraints.push_back(link);
        else _rowConstraints.push_back(constraints[i]);
    }
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, _rowConstraints.data(), int(_rowConstraints.size()), info,
        debugDrawer);
#if defined(__SSE2__)
    // Bullet picks its own rows whenever the solver mode changes, which it checks in setup.
    m_resolveSingleConstraintRowGeneric = &SolveRow<true>;
    m_resolveSingleConstraintRowLowerLimit = &SolveRow<false>;
#endif
    BuildChains(info);
    if (!(info.m_solverMode & SOLVER_RANDMIZE_ORDER)) InterleaveChains();
    return result;
}

btScalar ConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                                btPersistentManifold** manifolds, int numManifolds,
                                                btTypedConstraint** /*constraints*/, int /*numConstraints*/,
                                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Chains first: a contact or another joint then has the last word in each pass, as it
    // would among Bullet's rows, and the next pass carries its pull along the chain.
    const btScalar chains = std::max(SolveChains(), SolveLimits());
    const bool plain = !(info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) &&
                       m_tmpSolverContactRollingFrictionConstraintPool.size() == 0;
    const btScalar rows = plain ? SolveRows(iteration, info)
                                : btSequentialImpulseConstraintSolver::solveSingleIteration(
                                      iteration, bodies, numBodies, manifolds, numManifolds, _rowConstraints.data(),
                                      int(_rowConstraints.size()), info, debugDrawer);
    return std::max(rows, chains);
}

btScalar ConstraintSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                         const btContactSolverInfo& info) {
    for (const Link& link : _links) {
        const btVector3 impulse(link.impulse[0], link.impulse[1], link.impulse[2]);
        if (impulse.length() >= link.constraint->getBreakingImpulseThreshold()) link.constraint->setEnabled(false);
    }
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}

// Bullet's pass over joints, contacts and friction, less its call into every constraint for the
// old way of solving, which none of ours use.
btScalar ConstraintSolver::SolveRows(int iteration, const btContactSolverInfo& info) {
#if defined(__SSE2__)
    const auto generic = &SolveRow<true>;
    const auto lowerLimit = &SolveRow<false>;
#else
    const auto generic = m_resolveSingleConstraintRowGeneric;
    const auto lowerLimit = m_resolveSingleConstraintRowLowerLimit;
#endif
    btScalar residual = 0;
    const int joints = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < joints; ++j) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration >= c.m_overrideNumSolverIterations) continue;
        const btScalar r = generic(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
        residual = std::max(residual, r * r);
    }
    if (iteration >= info.m_numIterations) return residual;
    const int contacts = m_tmpSolverContactConstraintPool.size();
    for (int j = 0; j < contacts; ++j) {
        const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        const btScalar r =
            lowerLimit(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
        residual = std::max(residual, r * r);
    }
    const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    for (int j = 0; j < frictions; ++j) {
        btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar normal = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (!(normal > 0)) continue;
        c.m_lowerLimit = -(c.m_friction * normal);
        c.m_upperLimit = c.m_friction * normal;
        const btScalar r = generic(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
        residual = std::max(residual, r * r);
    }
    return residual;
}

// ---- chains -------------------------------------------------------------------------------

void ConstraintSolver::BuildChains(const btContactSolverInfo& info) {
    _found.clear();
    _links.clear();
    _chainEnds.clear();
    _limits.clear();
    for (ChainLinkConstraint* constraint : _chainConstraints) {
        if (!constraint->isEnabled()) continue;
        constraint->Measure();
        Ends link;
        link.constraint = constraint;
        link.bodyA = getOrInitSolverBody(constraint->getRigidBodyA(), info.m_timeStep);
        link.bodyB = getOrInitSolverBody(constraint->getRigidBodyB(), info.m_timeStep);
        link.movesA = Moves(m_tmpSolverBodyPool[link.bodyA]);
        link.movesB = Moves(m_tmpSolverBodyPool[link.bodyB]);
        if (!link.movesA && !link.movesB) continue;  // nothing to move
        _found.push_back(link);
    }
    if (_found.empty()) return;

    _bodyLinks.assign(size_t(m_tmpSolverBodyPool.size()), BodyLinks{});
    for (int i = 0; i < int(_found.size()); ++i) {
        const Ends& link = _found[size_t(i)];
        for (const int body : {link.movesA ? link.bodyA : -1, link.movesB ? link.bodyB : -1}) {
            if (body < 0) continue;
            BodyLinks& links = _bodyLinks[size_t(body)];
            (links.count == 0 ? links.first : links.second) = i;
            ++links.count;
        }
    }
    // Open chains are walked from their ends; what is left are rings, cut where they start.
    _taken.assign(_found.size(), false);
    _links.reserve(_found.size());
    for (int i = 0; i < int(_found.size()); ++i) {
        const Ends& link = _found[size_t(i)];
        if (!_taken[size_t(i)] && (Across(i, link.bodyA) < 0 || Across(i, link.bodyB) < 0)) WalkChain(i);
    }
    for (int i = 0; i < int(_found.size()); ++i) {
        if (!_taken[size_t(i)]) WalkChain(i);
    }
    int begin = 0;
    for (const int end : _chainEnds) {
        FactorChain(begin, end, 1 / info.m_timeStep);
        begin = end;
    }
}

// The link that follows link through body: a body joins two links into a chain when they are
// the only links on it. A body with more starts a chain for each of them.
int ConstraintSolver::Across(int link, int body) const {
    const Ends& l = _found[size_t(link)];
    if (!(body == l.bodyA ? l.movesA : l.movesB)) return -1;
    const BodyLinks& links = _bodyLinks[size_t(body)];
    if (links.count != 2) return -1;
    return links.first == link ? links.second : links.first;
}

// Takes links from start on for as long as each shares only its joining body with the chain
// so far, which keeps the chain's system tridiagonal.
void ConstraintSolver::WalkChain(int start) {
    const int chain = int(_chainEnds.size());
    const auto take = [&](int index, int entry) {
        _taken[size_t(index)] = true;
        const Ends& link = _found[size_t(index)];
        if (link.movesA && link.bodyA != entry) _bodyLinks[size_t(link.bodyA)].chain = chain;
        if (link.movesB && link.bodyB != entry) _bodyLinks[size_t(link.bodyB)].chain = chain;
        static_cast<Ends&>(_links.emplace_back()) = link;
    };
    take(start, -1);
    int current = start;
    int entry = -1;
    for (;;) {
        const Ends& link = _found[size_t(current)];
        int exit = -1;
        int next = -1;
        for (const int body : {link.bodyA, link.bodyB}) {
            if (body == entry) continue;
            const int across = Across(current, body);
            if (across >= 0 && !_taken[size_t(across)]) {
                exit = body;
                next = across;
                break;
            }
        }
        if (next < 0) break;
        const Ends& following = _found[size_t(next)];
        const int far = following.bodyA == exit ? following.bodyB : following.bodyA;
        const bool farMoves = following.bodyA == exit ? following.movesB : following.movesA;
        if (farMoves && _bodyLinks[size_t(far)].chain == chain) break;
        take(next, exit);
        entry = exit;
        current = next;
    }
    _chainEnds.push_back(int(_links.size()));
}

// Works out each link's geometry and factors the chain's block tridiagonal system: block k
// holds how pivot k's relative velocity answers an impulse at pivot k, the blocks beside it
// how it answers the links it shares a body with.
void ConstraintSolver::FactorChain(int begin, int end, btScalar fps) {
    const Columns none = Diagonal(0);
    Columns inverseBefore = none;
    for (int k = begin; k < end; ++k) {
        Link& link = _links[size_t(k)];
        const btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
        const btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
        const ChainLinkConstraint& c = *link.constraint;
        link.armA = Lanes(c.armA());
        link.armB = Lanes(c.armB());
        link.invMassA = link.movesA ? a.m_originalBody->getInvMass() : 0;
        link.invMassB = link.movesB ? b.m_originalBody->getInvMass() : 0;
        const Columns skewA = Skew(link.armA);
        const Columns skewB = Skew(link.armB);
        link.turnA = link.movesA ? Times(ColumnsOf(a.m_originalBody->getInvInertiaTensorWorld()), skewA) : none;
        link.turnB = link.movesB ? Times(ColumnsOf(b.m_originalBody->getInvInertiaTensorWorld()), skewB) : none;
        const btVector3 sought = -fps * c.linearErp() * c.gap();
        link.bias = Lanes(sought - (StartVelocity(b, c.armB()) - StartVelocity(a, c.armA())));

        Columns block = Diagonal(link.invMassA + link.invMassB) - Times(skewA, link.turnA) - Times(skewB, link.turnB);
        if (c.limitCount() > 0) AddLimits(k, block, fps);
        link.carry = none;
        if (k > begin) {
            // The body this link shares with the one before, and the sign each gives an impulse on it.
            const Link& before = _links[size_t(k - 1)];
            const bool onA = link.movesA && (link.bodyA == before.bodyA || link.bodyA == before.bodyB);
            const int shared = onA ? link.bodyA : link.bodyB;
            const btScalar sign = (onA ? -1.0f : 1.0f) * (shared == before.bodyB ? 1.0f : -1.0f);
            const btScalar invMass = onA ? link.invMassA : link.invMassB;
            const Columns& turn = onA ? link.turnA : link.turnB;
            const Lane4 armBefore = shared == before.bodyB ? before.armB : before.armA;
            // How the pivot before answers an impulse at this one.
            const Columns coupling = (Diagonal(invMass) - Times(Skew(armBefore), turn)) * sign;
            link.carry = Times(inverseBefore, coupling);
            block = block - Times(Transposed(coupling), link.carry);
        }
        inverseBefore = Inverse(block);
        link.pointA = skewA * -1.0f;
        link.pointB = skewB * -1.0f;
        link.inverse = inverseBefore;
        link.carryBack = Transposed(link.carry);
        link.impulse = Lane4{0, 0, 0, 0};
    }
}

// Sets up link's limits against its pivot block, once the link's own geometry is in place.
void ConstraintSolver::AddLimits(int index, const Columns& pivotBlock, btScalar fps) {
    const Link& link = _links[size_t(index)];
    const ChainLinkConstraint& c = *link.constraint;
    const btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
    const btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
    const Columns none = Diagonal(0);
    const Columns inertiaA = link.movesA ? ColumnsOf(a.m_originalBody->getInvInertiaTensorWorld()) : none;
    const Columns inertiaB = link.movesB ? ColumnsOf(b.m_originalBody->getInvInertiaTensorWorld()) : none;
    const Lane4 startTurn = Lanes(StartSpin(a) - StartSpin(b));
    LimitBlock& block = _limits.emplace_back();
    block.link = index;
    block.rows = c.limitCount();
    block.pivotInverse = Inverse(pivotBlock);
    Lane4 pivotShift[2];
    for (int i = 0; i < block.rows; ++i) {
        const Lane4 axis = Lanes(c.limitAxis(i));
        block.axis[i] = axis;
        block.spinA[i] = Times(inertiaA, axis);
        block.spinB[i] = Times(inertiaB, axis);
        // How the pivot's gap opens under a unit limit impulse: a turns along spinA, b against spinB.
        pivotShift[i] = Cross(link.armB, block.spinB[i]) + Cross(link.armA, block.spinA[i]);
        block.pivotPerLimit[i] = Times(block.pivotInverse, pivotShift[i]);
        block.wanted[i] = c.limitVelocity(i, fps) - Dot(axis, startTurn);
        block.applied[i] = 0;
    }
    for (int i = 0; i < block.rows; ++i) {
        for (int j = 0; j < block.rows; ++j) {
            block.reduced[i][j] = Dot(block.axis[i], block.spinA[j] + block.spinB[j]) - Dot(pivotShift[i], block.pivotPerLimit[j]);
        }
        // A limit between bodies that cannot turn gets no push.
        block.inverseDiagonal[i] = block.reduced[i][i] > SIMD_EPSILON ? 1 / block.reduced[i][i] : 0;
    }
    if (block.rows == 2) {
        const btScalar det = block.reduced[0][0] * block.reduced[1][1] - block.reduced[0][1] * block.reduced[1][0];
        const btScalar scale = std::abs(det) > SIMD_EPSILON ? 1 / det : 0;
        block.pairInverse[0][0] = block.reduced[1][1] * scale;
        block.pairInverse[0][1] = -block.reduced[0][1] * scale;
        block.pairInverse[1][0] = -block.reduced[1][0] * scale;
        block.pairInverse[1][1] = block.reduced[0][0] * scale;
    }
}

// One exact solve of every chain's pivots against the velocities as they stand: forward and back
// substitution through the factored block tridiagonal system.
btScalar ConstraintSolver::SolveChains() {
    // A body that does not move keeps no change of speed, and a link gives it none: both its
    // ends can be read and written alike.
    btScalar residual = 0;
    int begin = 0;
    for (const int end : _chainEnds) {
        Lane4 carried{0, 0, 0, 0};
        for (int k = begin; k < end; ++k) {
            Link& link = _links[size_t(k)];
            const btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
            const btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
            const Lane4 wanted = link.bias - Lanes(b.m_deltaLinearVelocity) -
                                 Times(link.pointB, Lanes(b.m_deltaAngularVelocity)) + Lanes(a.m_deltaLinearVelocity) +
                                 Times(link.pointA, Lanes(a.m_deltaAngularVelocity));
            link.forward = wanted - Times(link.carryBack, carried);
            carried = link.forward;
        }
        Lane4 after{0, 0, 0, 0};
        const Columns* carryAfter = nullptr;
        for (int k = end - 1; k >= begin; --k) {
            Link& link = _links[size_t(k)];
            Lane4 impulse = Times(link.inverse, link.forward);
            if (carryAfter) impulse -= Times(*carryAfter, after);
            after = impulse;
            carryAfter = &link.carry;
            link.impulse += impulse;
            btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
            Put(b.m_deltaLinearVelocity, Lanes(b.m_deltaLinearVelocity) + impulse * link.invMassB);
            Put(b.m_deltaAngularVelocity, Lanes(b.m_deltaAngularVelocity) + Times(link.turnB, impulse));
            btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
            Put(a.m_deltaLinearVelocity, Lanes(a.m_deltaLinearVelocity) - impulse * link.invMassA);
            Put(a.m_deltaAngularVelocity, Lanes(a.m_deltaAngularVelocity) - Times(link.turnA, impulse));
            residual = std::max(residual, Dot(impulse, impulse));
        }
        begin = end;
    }
    return residual;
}

// The limits' share of a block's solve, a linear complementarity problem of at most two rows
// solved directly: pushes that give the sought turns, none of which may take a limit's
// accumulated impulse below zero. With two limits, a limit the pair would have pulling is let
// go and the other solved alone.
void ConstraintSolver::LimitPushes(const LimitBlock& block, const btScalar sought[2], btScalar push[2]) {
    const auto alone = [&](int i, btScalar other) {
        const btScalar rest = sought[i] - block.reduced[i][1 - i] * other;
        return std::max(rest * block.inverseDiagonal[i], -block.applied[i]);
    };
    if (block.rows == 1) {
        push[0] = std::max(sought[0] * block.inverseDiagonal[0], -block.applied[0]);
        return;
    }
    push[0] = block.pairInverse[0][0] * sought[0] + block.pairInverse[0][1] * sought[1];
    push[1] = block.pairInverse[1][0] * sought[0] + block.pairInverse[1][1] * sought[1];
    const bool keeps0 = push[0] >= -block.applied[0];
    const bool keeps1 = push[1] >= -block.applied[1];
    if (keeps0 && keeps1) return;
    if (!keeps0 && !keeps1) {
        push[0] = -block.applied[0];
        push[1] = -block.applied[1];
        return;
    }
    const int loose = keeps0 ? 1 : 0;
    push[loose] = -block.applied[loose];
    push[1 - loose] = alone(1 - loose, push[loose]);
}

// Each limited link against the velocities as they stand: the limits push as far as they must,
// and the link's pivot holds while they do. Bodies that do not move are read and written alike,
// as in the chains.
btScalar ConstraintSolver::SolveLimits() {
    btScalar residual = 0;
    const Lane4 none{0, 0, 0, 0};
    for (LimitBlock& block : _limits) {
        Link& link = _links[size_t(block.link)];
        btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
        btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
        const Lane4 moveA = Lanes(a.m_deltaLinearVelocity);
        const Lane4 spinA = Lanes(a.m_deltaAngularVelocity);
        const Lane4 moveB = Lanes(b.m_deltaLinearVelocity);
        const Lane4 spinB = Lanes(b.m_deltaAngularVelocity);
        const Lane4 pivotWanted = link.bias - (moveB + Times(link.pointB, spinB)) + (moveA + Times(link.pointA, spinA));
        const Lane4 turn = spinA - spinB;
        btScalar sought[2] = {0, 0};
        for (int i = 0; i < block.rows; ++i) {
            sought[i] = block.wanted[i] - Dot(block.axis[i], turn) - Dot(block.pivotPerLimit[i], pivotWanted);
        }
        btScalar push[2] = {0, 0};
        LimitPushes(block, sought, push);
        Lane4 pivot = Times(block.pivotInverse, pivotWanted);
        Lane4 spinOnA = none;
        Lane4 spinOnB = none;
        for (int i = 0; i < block.rows; ++i) {
            block.applied[i] += push[i];
            pivot -= block.pivotPerLimit[i] * push[i];
            spinOnA += block.spinA[i] * push[i];
            spinOnB += block.spinB[i] * push[i];
            residual = std::max(residual, push[i] * push[i]);
        }
        link.impulse += pivot;
        Put(b.m_deltaLinearVelocity, moveB + pivot * link.invMassB);
        Put(b.m_deltaAngularVelocity, spinB + Times(link.turnB, pivot) - spinOnB);
        Put(a.m_deltaLinearVelocity, moveA - pivot * link.invMassA);
        Put(a.m_deltaAngularVelocity, spinA - Times(link.turnA, pivot) + spinOnA);
    }
    return residual;
}

// ---- order ---------------------------------------------------------------------------------

// Each joint row waits on the row before it when both move the same body, as the limit rows of
// one chain do. Taking the rows of different chains in turns gives the processor rows it can
// work on side by side; the rows of each chain keep their order.
void ConstraintSolver::InterleaveChains() {
    const int count = m_tmpSolverNonContactConstraintPool.size();
    const auto chainOf = [&](int body) {
        return body < int(_bodyLinks.size()) ? _bodyLinks[size_t(body)].chain : -1;
    };
    _runs.clear();
    int lastChain = -2;
    for (int row = 0; row < count; ++row) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[row];
        int chain = chainOf(c.m_solverBodyIdA);
        if (chain < 0) chain = chainOf(c.m_solverBodyIdB);
        if (chain != lastChain || chain < 0) {
            _runs.push_back({row, row});
            lastChain = chain;
        }
        ++_runs.back().end;
    }
    if (_runs.size() < 2) return;
    int next = 0;
    for (bool left = true; left;) {
        left = false;
        for (Run& run : _runs) {
            if (run.begin == run.end) continue;
            m_orderNonContactConstraintPool[next++] = run.begin++;
            left = true;
        }
    }
}

}  // namespace engine
