#pragma once
#include <limits>
#include <memory>

#include "engine/physics/rigid_body.h"
#include "engine/scene/component.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class PhysicsWorld;

// Links the body on its node to connectedBody (to the world when none), as they stand when
// the link is made. A joint added by the game links at the end of the frame, or before the
// next step if that comes first; one that is destroyed, or breaks under more than breakForce
// (newtons, never by default), lets go at the end of the frame and is found until then.
class Joint : public Component {
public:
    RigidBody* connectedBody = nullptr;
    float breakForce = std::numeric_limits<float>::infinity();

    Joint();
    ~Joint() override;

    void Reflect(FieldVisitor& v) override {
        v("connectedBody", connectedBody);
        v("breakForce", breakForce);
    }
    void OnEnable() override;
    void OnDisable() override;

    // The joint gave way under force and is being destroyed.
    bool isBroken() const { return _broken; }
    // The link is in the simulation.
    bool isLinked() const;

protected:
    // The constraint between own and other, given each one's frame for the link.
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& own, btRigidBody& other,
                                                                const btTransform& ownFrame,
                                                                const btTransform& otherFrame) const = 0;
    // Where the link sits on the own body, in its node's space; its x axis is the joint's axis.
    virtual void LocalFrame(Vec3& position, Quat& rotation) const;

private:
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btTypedConstraint> _constraint;
    RigidBody* _linkedOwn = nullptr;
    RigidBody* _linkedOther = nullptr;
    RigidBody* _named = nullptr;  // the body it is filed under: connectedBody when the world last looked
    size_t _index = 0;            // in the world's list
    float _appliedBreakForce = 0.0f;
    float _appliedDt = 0.0f;
    bool _broken = false;
    bool _missingBodyReported = false;
};

// Holds two bodies rigidly together.
class FixedJoint final : public Joint {
protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                                        const btTransform& otherFrame) const override;
};

// Ball and socket for rope links: the bodies turn about anchor, the other body's axis stays
// within swingLimit degrees of this body's axis, and the twist about it within twistLimit.
// Limits of 180 or more leave the link free; a twist limit of 180 or more alone leaves the twist
// free. Unless the link is free, the swing stops at 170.
class ChainJoint final : public Joint {
public:
    Vec3 anchor{0.0f};             // in the node's space
    Vec3 axis{1.0f, 0.0f, 0.0f};   // in the node's space
    float swingLimit = 60.0f;
    float twistLimit = 30.0f;

    void Reflect(FieldVisitor& v) override {
        Joint::Reflect(v);
        v("anchor", anchor);
        v("axis", axis);
        v("swingLimit", swingLimit);
        v("twistLimit", twistLimit);
    }

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                                        const btTransform& otherFrame) const override;
    void LocalFrame(Vec3& position, Quat& rotation) const override;
};

}  // namespace engine
