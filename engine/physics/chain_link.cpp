#include "engine/physics/chain_link.h"

namespace engine {
namespace {

constexpr btScalar kLinkErp = 0.8f;  // links pull back their drift harder than contacts do
constexpr btScalar kLimitErp = 0.3f;
// A limit joins the solve this close to it, so a link heading for it stops there within the
// step instead of passing it and being pushed back the next: 0.1 rad covers a turn of 5 rad/s.
constexpr btScalar kLimitMargin = 0.1f;

btScalar NearLimit(btScalar limit) { return btMax(btScalar(0), limit - kLimitMargin); }

btVector3 AnyPerpendicular(const btVector3& axis) {
    btVector3 p, q;
    btPlaneSpace1(axis, p, q);
    return p;
}

}  // namespace

ChainLinkConstraint::ChainLinkConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                         const btTransform& frameB, btScalar swingLimit, btScalar twistLimit)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b),
      _frameA(frameA),
      _frameB(frameB),
      _swingLimit(swingLimit),
      _twistLimit(twistLimit),
      _swingFree(!(swingLimit < SIMD_PI)),
      _twistFree(!(twistLimit < SIMD_PI)),
      _cosSwingNear(_swingFree ? btScalar(-1) : btCos(NearLimit(swingLimit))),
      _sinHalfTwistNear(_twistFree ? btScalar(1) : btSin(0.5f * NearLimit(twistLimit))),
      _linearErp(kLinkErp) {}

void ChainLinkConstraint::Measure() {
    const btTransform& bodyA = m_rbA.getCenterOfMassTransform();
    const btTransform& bodyB = m_rbB.getCenterOfMassTransform();
    _armA = bodyA.getBasis() * _frameA.getOrigin();
    _armB = bodyB.getBasis() * _frameB.getOrigin();
    _gap = (bodyB.getOrigin() + _armB) - (bodyA.getOrigin() + _armA);
    _limitCount = 0;
    if (_swingFree && _twistFree) return;
    const btMatrix3x3 a = bodyA.getBasis() * _frameA.getBasis();
    const btMatrix3x3 b = bodyB.getBasis() * _frameB.getBasis();
    // b's frame in a's; its first element is the cosine of the swing.
    const btMatrix3x3 relative = a.transposeTimes(b);
    const btScalar cosSwing = relative[0][0];
    if (!_swingFree && cosSwing < _cosSwingNear) {
        const btVector3 axisA = a.getColumn(0);
        const btVector3 turn = axisA.cross(b.getColumn(0));
        _limits[_limitCount++] = {turn.length2() > SIMD_EPSILON ? turn.normalized() : AnyPerpendicular(axisA),
                                  btAcos(btClamped(cosSwing, btScalar(-1), btScalar(1))) - _swingLimit};
    }
    if (!_twistFree) {
        // The turn about the axis once the swing is taken out, from the w and x of the relative
        // rotation's quaternion: 4x^2, 4w^2 and 4wx come straight from the matrix.
        const btScalar x4 = btMax(btScalar(0), 1 + relative[0][0] - relative[1][1] - relative[2][2]);
        const btScalar w4 = btMax(btScalar(0), 1 + relative[0][0] + relative[1][1] + relative[2][2]);
        const btScalar swingless = 0.5f * (x4 + w4);  // 4 (x^2 + w^2)
        if (swingless > SIMD_EPSILON && x4 > _sinHalfTwistNear * _sinHalfTwistNear * swingless) {
            const btScalar twist = 2.0f * btAtan2(btSqrt(x4), btSqrt(w4));
            const bool positive = relative[2][1] - relative[1][2] >= 0;
            _limits[_limitCount++] = {(positive ? 1.0f : -1.0f) * b.getColumn(0), twist - _twistLimit};
        }
    }
}

void ChainLinkConstraint::getInfo1(btConstraintInfo1* info) {
    Measure();
    info->m_numConstraintRows = 3 + _limitCount;
    info->nub = 3;  // the pivot's rows have no bounds
}

void ChainLinkConstraint::getInfo2(btConstraintInfo2* info) {
    const int skip = info->rowskip;
    const auto row = [skip](btScalar* rows, int i) { return reinterpret_cast<btVector3*>(rows + i * skip); };
    // The pivot: J v = (v_a + w_a x r_a) - (v_b + w_b x r_b), the velocity of a's pivot from b's,
    // driven towards the Baumgarte share of the gap.
    for (int i = 0; i < 3; ++i) {
        info->m_J1linearAxis[i * skip + i] = 1;
        info->m_J2linearAxis[i * skip + i] = -1;
        info->m_constraintError[i * skip] = info->fps * _linearErp * _gap[i];
    }
    (-_armA).getSkewSymmetricMatrix(row(info->m_J1angularAxis, 0), row(info->m_J1angularAxis, 1),
                                    row(info->m_J1angularAxis, 2));
    _armB.getSkewSymmetricMatrix(row(info->m_J2angularAxis, 0), row(info->m_J2angularAxis, 1),
                                 row(info->m_J2angularAxis, 2));
    // Each limit: J v = n . (w_a - w_b), bounded below by zero so its impulse only pushes.
    for (int i = 0; i < _limitCount; ++i) {
        const int r = 3 + i;
        *row(info->m_J1angularAxis, r) = _limits[i].axis;
        *row(info->m_J2angularAxis, r) = -_limits[i].axis;
        info->m_constraintError[r * skip] = limitVelocity(i, info->fps);
        info->m_lowerLimit[r * skip] = 0;
        info->m_upperLimit[r * skip] = SIMD_INFINITY;
    }
}

btScalar ChainLinkConstraint::limitVelocity(int i, btScalar fps) const {
    // A passed limit is pushed back by a share of the overshoot; one not yet reached lets the
    // link turn as far as the limit in this step.
    const btScalar error = _limits[i].error;
    return fps * (error > 0 ? kLimitErp * error : error);
}

void ChainLinkConstraint::setParam(int num, btScalar value, int axis) {
    if ((num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP) && axis < 3) _linearErp = value;
}

btScalar ChainLinkConstraint::getParam(int num, int axis) const {
    return (num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP) && axis < 3 ? _linearErp : 0;
}

}  // namespace engine
