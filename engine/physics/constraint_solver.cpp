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
// The solver's innermost step, one row of a joint or contact, on SSE. Bullet ships it only for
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

btMatrix3x3 Skew(const btVector3& v) { return btMatrix3x3(0, -v.z(), v.y(), v.z(), 0, -v.x(), -v.y(), v.x(), 0); }

btMatrix3x3 Scaled(btScalar s) { return btMatrix3x3(s, 0, 0, 0, s, 0, 0, 0, s); }

using Lane4 = ConstraintSolver::Lane4;
using Columns = ConstraintSolver::Columns;

Lane4 Lanes(const btVector3& v) {
    Lane4 lanes;
    std::memcpy(&lanes, v.m_floats, sizeof lanes);
    return lanes;
}

void Put(btVector3& v, Lane4 lanes) { std::memcpy(v.m_floats, &lanes, sizeof lanes); }

Columns ColumnsOf(const btMatrix3x3& m) {
    return {Lane4{m[0][0], m[1][0], m[2][0], 0}, Lane4{m[0][1], m[1][1], m[2][1], 0},
            Lane4{m[0][2], m[1][2], m[2][2], 0}};
}

Lane4 Times(const Columns& m, Lane4 v) { return m.x * v[0] + m.y * v[1] + m.z * v[2]; }

bool Moves(const btSolverBody& body) { return body.m_originalBody && body.m_originalBody->getInvMass() > 0; }

// Velocity of a body's point at arm from its centre, as the step began. A kinematic body
// already stands where the game moved it for this step, and the gap to it holds that move.
btVector3 StartVelocity(const btSolverBody& body, const btVector3& arm) {
    if (!body.m_originalBody || body.m_originalBody->isStaticOrKinematicObject()) return btVector3(0, 0, 0);
    return body.m_linearVelocity + body.m_externalForceImpulse +
           (body.m_angularVelocity + body.m_externalTorqueImpulse).cross(arm);
}

int IslandOf(const btSolverBody& body) {
    return body.m_originalBody && !body.m_originalBody->isStaticOrKinematicObject() ? body.m_originalBody->getIslandTag()
                                                                                     : -1;
}

}  // namespace

btScalar ConstraintSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                        btPersistentManifold** manifolds, int numManifolds,
                                                        btTypedConstraint** constraints, int numConstraints,
                                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
#if defined(__SSE2__)
    // Bullet picks its own rows whenever the solver mode changes, which it checks in setup.
    m_resolveSingleConstraintRowGeneric = &SolveRow<true>;
    m_resolveSingleConstraintRowLowerLimit = &SolveRow<false>;
#endif
    if (!(info.m_solverMode & SOLVER_RANDMIZE_ORDER)) InterleaveIslands();
    BuildChains(constraints, numConstraints, info);
    return result;
}

btScalar ConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                                btPersistentManifold** manifolds, int numManifolds,
                                                btTypedConstraint** constraints, int numConstraints,
                                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Chains first: a limit, a contact or another joint then has the last word in each pass,
    // as it would among Bullet's rows, and the next pass carries its pull along the chain.
    const btScalar chains = SolveChains();
    const bool plain = !(info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) &&
                       m_tmpSolverContactRollingFrictionConstraintPool.size() == 0;
    const btScalar rows = plain ? SolveRows(iteration, info)
                                : btSequentialImpulseConstraintSolver::solveSingleIteration(
                                      iteration, bodies, numBodies, manifolds, numManifolds, constraints,
                                      numConstraints, info, debugDrawer);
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

void ConstraintSolver::BuildChains(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
    _found.clear();
    _links.clear();
    _chainEnds.clear();
    for (int i = 0; i < numConstraints; ++i) {
        ChainLinkConstraint* constraint = ChainLinkConstraint::From(constraints[i]);
        if (!constraint || !constraint->isEnabled()) continue;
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
    btMatrix3x3 inverseBefore = Scaled(0);
    for (int k = begin; k < end; ++k) {
        Link& link = _links[size_t(k)];
        const btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
        const btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
        const ChainLinkConstraint& c = *link.constraint;
        link.armA = c.armA();
        link.armB = c.armB();
        link.invMassA = link.movesA ? a.m_originalBody->getInvMass() : 0;
        link.invMassB = link.movesB ? b.m_originalBody->getInvMass() : 0;
        const btMatrix3x3 turnA = link.movesA ? a.m_originalBody->getInvInertiaTensorWorld() * Skew(link.armA) : Scaled(0);
        const btMatrix3x3 turnB = link.movesB ? b.m_originalBody->getInvInertiaTensorWorld() * Skew(link.armB) : Scaled(0);
        const btVector3 sought = -fps * c.linearErp() * c.gap();
        const btVector3 bias = sought - (StartVelocity(b, link.armB) - StartVelocity(a, link.armA));

        btMatrix3x3 block = Scaled(link.invMassA + link.invMassB) - Skew(link.armA) * turnA - Skew(link.armB) * turnB;
        btMatrix3x3 carry = Scaled(0);
        if (k > begin) {
            // The body this link shares with the one before, and the sign each gives an impulse on it.
            const Link& before = _links[size_t(k - 1)];
            const bool onA = link.movesA && (link.bodyA == before.bodyA || link.bodyA == before.bodyB);
            const int shared = onA ? link.bodyA : link.bodyB;
            const btScalar sign = (onA ? -1.0f : 1.0f) * (shared == before.bodyB ? 1.0f : -1.0f);
            const btScalar invMass = onA ? link.invMassA : link.invMassB;
            const btMatrix3x3& turn = onA ? turnA : turnB;
            const btVector3& armBefore = shared == before.bodyB ? before.armB : before.armA;
            // How the pivot before answers an impulse at this one.
            const btMatrix3x3 coupling = (Scaled(invMass) - Skew(armBefore) * turn) * sign;
            carry = inverseBefore * coupling;
            block -= coupling.transposeTimes(carry);
        }
        inverseBefore = block.inverse();
        link.pointA = ColumnsOf(Skew(-link.armA));
        link.pointB = ColumnsOf(Skew(-link.armB));
        link.turnA = ColumnsOf(turnA);
        link.turnB = ColumnsOf(turnB);
        link.inverse = ColumnsOf(inverseBefore);
        link.carry = ColumnsOf(carry);
        link.carryBack = ColumnsOf(carry.transpose());
        link.bias = Lanes(bias);
        link.impulse = Lane4{0, 0, 0, 0};
    }
}

// One exact solve of every chain's pivots against the velocities as they stand.
btScalar ConstraintSolver::SolveChains() {
    btScalar residual = 0;
    int begin = 0;
    for (const int end : _chainEnds) {
        Lane4 carried{0, 0, 0, 0};
        for (int k = begin; k < end; ++k) {
            Link& link = _links[size_t(k)];
            Lane4 wanted = link.bias;
            if (link.movesB) {
                const btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
                wanted -= Lanes(b.m_deltaLinearVelocity) + Times(link.pointB, Lanes(b.m_deltaAngularVelocity));
            }
            if (link.movesA) {
                const btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
                wanted += Lanes(a.m_deltaLinearVelocity) + Times(link.pointA, Lanes(a.m_deltaAngularVelocity));
            }
            link.forward = wanted - Times(link.carryBack, carried);
            carried = link.forward;
        }
        Lane4 after{0, 0, 0, 0};
        for (int k = end - 1; k >= begin; --k) {
            Link& link = _links[size_t(k)];
            Lane4 impulse = Times(link.inverse, link.forward);
            if (k + 1 < end) impulse -= Times(_links[size_t(k + 1)].carry, after);
            after = impulse;
            link.impulse += impulse;
            if (link.movesB) {
                btSolverBody& b = m_tmpSolverBodyPool[link.bodyB];
                Put(b.m_deltaLinearVelocity, Lanes(b.m_deltaLinearVelocity) + impulse * link.invMassB);
                Put(b.m_deltaAngularVelocity, Lanes(b.m_deltaAngularVelocity) + Times(link.turnB, impulse));
            }
            if (link.movesA) {
                btSolverBody& a = m_tmpSolverBodyPool[link.bodyA];
                Put(a.m_deltaLinearVelocity, Lanes(a.m_deltaLinearVelocity) - impulse * link.invMassA);
                Put(a.m_deltaAngularVelocity, Lanes(a.m_deltaAngularVelocity) - Times(link.turnA, impulse));
            }
            residual = std::max(residual, impulse[0] * impulse[0] + impulse[1] * impulse[1] + impulse[2] * impulse[2]);
        }
        begin = end;
    }
    return residual;
}

// ---- islands ------------------------------------------------------------------------------

// Each joint row waits on the row before it when both move the same body, as the rows of one
// chain do. Islands share no moving body, so taking their rows in turns gives the processor
// rows it can work on side by side, and gives the same sums: each island keeps its order.
void ConstraintSolver::InterleaveIslands() {
    const int count = m_tmpSolverNonContactConstraintPool.size();
    _runs.clear();
    int lastIsland = -2;
    for (int row = 0; row < count; ++row) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[row];
        int island = IslandOf(m_tmpSolverBodyPool[c.m_solverBodyIdA]);
        if (island < 0) island = IslandOf(m_tmpSolverBodyPool[c.m_solverBodyIdB]);
        if (island != lastIsland || island < 0) {
            // A row between bodies that do not move touches no island: a run of its own.
            _runs.push_back({row, row});
            lastIsland = island;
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
