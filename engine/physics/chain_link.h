#pragma once
// Internal to engine/physics: the constraint behind ChainJoint.
#include <btBulletDynamicsCommon.h>

namespace engine {

// Ball and socket with a round swing cone and a twist range, about the x axes of a frame on
// each body. Bullet's cone twist does the same with an elliptic cone and works its angles out
// twice a step. A rope has many links, so this one works them out once a step and leaves the
// solving to the world's solver (ConstraintSolver), which takes a whole chain of pivots at once
// and each limit together with its link's pivot. Bullet's own solver would leave it loose.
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
    // The limits passed or about to be, as the bodies stood in the last getInfo1: each pushes
    // a's turn relative to b along its axis, never pulls, and wants that turn to be at least
    // its limit velocity.
    int limitCount() const { return _limitCount; }
    const btVector3& limitAxis(int i) const { return _limits[i].axis; }
    btScalar limitVelocity(int i, btScalar fps) const;

private:
    btTransform _frameA;
    btTransform _frameB;
    btScalar _swingLimit;
    btScalar _twistLimit;
    bool _swingFree;
    bool _twistFree;
    btScalar _cosSwingNear;
    btScalar _sinHalfTwistNear;
    btScalar _linearErp;
    btVector3 _armA{0, 0, 0};
    btVector3 _armB{0, 0, 0};
    btVector3 _gap{0, 0, 0};
    struct Limit {
        btVector3 axis;
        btScalar error;  // angle past the limit; below zero while short of it
    };
    Limit _limits[2];
    int _limitCount = 0;
};

}  // namespace engine
