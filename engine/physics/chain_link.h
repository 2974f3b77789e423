#pragma once
// Internal to engine/physics: the constraint behind ChainJoint.
#include <btBulletDynamicsCommon.h>

namespace engine {

// Ball and socket with a round swing cone and a twist range, about the x axes of a frame on
// each body. Bullet's cone twist does the same with an elliptic cone and works its angles out
// twice a step; a rope has many links, so this one works them out once a step (Measure).
//
// Under Bullet's own solver it is an ordinary constraint: three Jacobian rows for the pivot,
// as Bullet's point to point constraint has, and one unilateral angular row for each limit
// passed or about to be, solved row by row with the rest. The rope solver (ConstraintSolver)
// takes the links away from Bullet's rows and solves a whole chain of pivots at once, and each
// limit together with its link's pivot.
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

    // Works out the arms, the gap and the limits in reach as the bodies stand; what it finds
    // holds for the step. Bullet's solver asks through getInfo1, the rope solver directly.
    void Measure();

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int num, btScalar value, int axis) override;
    btScalar getParam(int num, int axis) const override;

    // From each body's centre to the pivot, in world space, and how far the pivot on b is
    // from the one on a, as the bodies stood in the last Measure.
    const btVector3& armA() const { return _armA; }
    const btVector3& armB() const { return _armB; }
    const btVector3& gap() const { return _gap; }
    // The Baumgarte factor of the pivot: the share of the gap its velocity target closes in a step.
    btScalar linearErp() const { return _linearErp; }
    // The limits passed or about to be, as the bodies stood in the last Measure: each pushes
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
