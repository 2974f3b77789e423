#pragma once
// Internal to engine/physics: the constraint behind ChainJoint.
#include <btBulletDynamicsCommon.h>

namespace engine {

// Ball and socket with a round swing cone and a twist range, about the x axes of a frame on
// each body. Bullet's cone twist does the same with an elliptic cone and works its angles out
// twice a step. A rope has many links, so this one works them out once a step, gives Bullet a
// limit row only while that limit is passed, and leaves the pivots to the world's solver,
// which solves a whole chain of them at once.
class ChainLinkConstraint final : public btTypedConstraint {
public:
    // Limits in radians; an infinite one leaves that motion free.
    ChainLinkConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                        btScalar swingLimit, btScalar twistLimit);

    // The link behind a constraint, if it is one. The type is none of Bullet's own, so nothing
    // in Bullet casts this to one of them.
    static ChainLinkConstraint* From(btTypedConstraint* constraint) {
        return constraint->getConstraintType() == MAX_CONSTRAINT_TYPE ? static_cast<ChainLinkConstraint*>(constraint)
                                                                      : nullptr;
    }

    // Bullet calls getInfo1 once a step before solving; what it works out holds for that step.
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int num, btScalar value, int axis) override;
    btScalar getParam(int num, int axis) const override;

    // From each body's centre to the pivot, in world space, and how far the pivot on b is
    // from the one on a, as the bodies stood in the last getInfo1.
    const btVector3& armA() const { return _armA; }
    const btVector3& armB() const { return _armB; }
    const btVector3& gap() const { return _gap; }
    // The share of the gap the pivots close in a step.
    btScalar linearErp() const { return _linearErp; }

private:
    btTransform _frameA;
    btTransform _frameB;
    btScalar _swingLimit;
    btScalar _twistLimit;
    bool _swingFree;
    bool _twistFree;
    btScalar _cosSwingLimit;
    btScalar _sinHalfTwistLimit;
    btScalar _linearErp;
    btVector3 _armA{0, 0, 0};
    btVector3 _armB{0, 0, 0};
    btVector3 _gap{0, 0, 0};
    bool _swingPassed = false;
    bool _twistPassed = false;
    btScalar _swingError = 0;
    btScalar _twistError = 0;
    btVector3 _swingAxis{0, 0, 0};
    btVector3 _twistAxis{0, 0, 0};
};

}  // namespace engine
