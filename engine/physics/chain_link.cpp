#include "engine/physics/chain_link.h"

namespace engine {
namespace {

constexpr btScalar kLinkErp = 0.8f;  // links pull back their drift harder than contacts do
constexpr btScalar kLimitErp = 0.3f;

btVector3* Row(btScalar* rows, int row, int skip) { return reinterpret_cast<btVector3*>(rows + row * skip); }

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
      _cosSwingLimit(_swingFree ? btScalar(-1) : btCos(swingLimit)),
      _sinHalfTwistLimit(_twistFree ? btScalar(1) : btSin(0.5f * twistLimit)),
      _linearErp(kLinkErp) {}

void ChainLinkConstraint::getInfo1(btConstraintInfo1* info) {
    const btTransform& bodyA = m_rbA.getCenterOfMassTransform();
    const btTransform& bodyB = m_rbB.getCenterOfMassTransform();
    _armA = bodyA.getBasis() * _frameA.getOrigin();
    _armB = bodyB.getBasis() * _frameB.getOrigin();
    _gap = (bodyB.getOrigin() + _armB) - (bodyA.getOrigin() + _armA);
    info->m_numConstraintRows = 0;
    info->nub = 0;
    _swingPassed = false;
    _twistPassed = false;
    if (_swingFree && _twistFree) return;
    const btMatrix3x3 a = bodyA.getBasis() * _frameA.getBasis();
    const btMatrix3x3 b = bodyB.getBasis() * _frameB.getBasis();
    // b's frame in a's; its first element is the cosine of the swing.
    const btMatrix3x3 relative = a.transposeTimes(b);
    const btScalar cosSwing = relative[0][0];
    if (!_swingFree && cosSwing < _cosSwingLimit) {
        const btVector3 axisA = a.getColumn(0);
        const btVector3 turn = axisA.cross(b.getColumn(0));
        _swingPassed = true;
        _swingError = btAcos(btClamped(cosSwing, btScalar(-1), btScalar(1))) - _swingLimit;
        _swingAxis = turn.length2() > SIMD_EPSILON ? turn.normalized() : AnyPerpendicular(axisA);
        ++info->m_numConstraintRows;
    }
    if (!_twistFree) {
        // The turn about the axis once the swing is taken out, from the w and x of the relative
        // rotation's quaternion: 4x^2, 4w^2 and 4wx come straight from the matrix.
        const btScalar x4 = btMax(btScalar(0), 1 + relative[0][0] - relative[1][1] - relative[2][2]);
        const btScalar w4 = btMax(btScalar(0), 1 + relative[0][0] + relative[1][1] + relative[2][2]);
        const btScalar swingless = 0.5f * (x4 + w4);  // 4 (x^2 + w^2)
        if (swingless > SIMD_EPSILON && x4 > _sinHalfTwistLimit * _sinHalfTwistLimit * swingless) {
            const btScalar twist = 2.0f * btAtan2(btSqrt(x4), btSqrt(w4));
            const bool positive = relative[2][1] - relative[1][2] >= 0;
            _twistPassed = true;
            _twistError = twist - _twistLimit;
            _twistAxis = (positive ? 1.0f : -1.0f) * b.getColumn(0);
            ++info->m_numConstraintRows;
        }
    }
}

void ChainLinkConstraint::getInfo2(btConstraintInfo2* info) {
    // A passed limit pushes back along the turn that passed it, and never pulls.
    const int skip = info->rowskip;
    int row = 0;
    const auto limit = [&](const btVector3& axis, btScalar error) {
        *Row(info->m_J1angularAxis, row, skip) = axis;
        *Row(info->m_J2angularAxis, row, skip) = -axis;
        info->m_constraintError[row * skip] = info->fps * kLimitErp * error;
        info->m_lowerLimit[row * skip] = 0;
        info->m_upperLimit[row * skip] = SIMD_INFINITY;
        ++row;
    };
    if (_swingPassed) limit(_swingAxis, _swingError);
    if (_twistPassed) limit(_twistAxis, _twistError);
}

void ChainLinkConstraint::setParam(int num, btScalar value, int axis) {
    if ((num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP) && axis < 3) _linearErp = value;
}

btScalar ChainLinkConstraint::getParam(int num, int axis) const {
    return (num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP) && axis < 3 ? _linearErp : 0;
}

}  // namespace engine
