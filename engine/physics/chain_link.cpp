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

void ChainLinkConstraint::getInfo1(btConstraintInfo1* info) {
    // Bullet gets no rows: the world's solver takes the pivot and the limits itself.
    info->m_numConstraintRows = 0;
    info->nub = 0;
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

void ChainLinkConstraint::getInfo2(btConstraintInfo2*) {}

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
