#include "engine/physics/joint.h"

#include <algorithm>

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(FixedJoint);
ENGINE_REGISTER_COMPONENT(ChainJoint);

namespace {

constexpr float kLinkErp = 0.8f;  // links pull back their drift harder than contacts do
constexpr float kLimitErp = 0.3f;

// Ball and socket with a round swing cone and a twist range, about the x axes of a frame on
// each body. Bullet's cone twist does the same with an elliptic cone and works its angles out
// twice a step; a rope has many links, so this one works them out once and only adds a limit
// row while that limit is passed.
class ChainLinkConstraint final : public btTypedConstraint {
public:
    // Limits in radians; an infinite one leaves that motion free. The type is none of Bullet's
    // own, so nothing in Bullet casts this to one of them.
    ChainLinkConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                        btScalar swingLimit, btScalar twistLimit)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b),
          _frameA(frameA),
          _frameB(frameB),
          _swingLimit(swingLimit),
          _twistLimit(twistLimit),
          _swingFree(!(swingLimit < SIMD_PI)),
          _twistFree(!(twistLimit < SIMD_PI)),
          _cosSwingLimit(_swingFree ? btScalar(-1) : btCos(swingLimit)),
          _sinHalfTwistLimit(_twistFree ? btScalar(1) : btSin(0.5f * twistLimit)) {}

    void getInfo1(btConstraintInfo1* info) override {
        const btTransform a = m_rbA.getCenterOfMassTransform() * _frameA;
        const btTransform b = m_rbB.getCenterOfMassTransform() * _frameB;
        const btVector3 axisA = a.getBasis().getColumn(0);
        const btVector3 axisB = b.getBasis().getColumn(0);
        info->m_numConstraintRows = 3;
        info->nub = 3;
        _swingPassed = false;
        _twistPassed = false;
        const btScalar cosSwing = axisA.dot(axisB);
        if (!_swingFree && cosSwing < _cosSwingLimit) {
            _swingPassed = true;
            _swingError = btAcos(btClamped(cosSwing, btScalar(-1), btScalar(1))) - _swingLimit;
            const btVector3 turn = axisA.cross(axisB);
            _swingAxis = turn.length2() > SIMD_EPSILON ? turn.normalized() : AnyPerpendicular(axisA);
            ++info->m_numConstraintRows;
            --info->nub;
        }
        if (!_twistFree) {
            // The turn of b's frame in a's about the axis, after the swing is taken out.
            const btQuaternion relative = a.getRotation().inverse() * b.getRotation();
            const btScalar half = btSqrt(relative.x() * relative.x() + relative.w() * relative.w());
            if (half > SIMD_EPSILON && btFabs(relative.x()) > _sinHalfTwistLimit * half) {
                const btScalar sign = relative.w() < 0 ? -1.0f : 1.0f;
                const btScalar twist = 2.0f * btAtan2(sign * relative.x(), btFabs(relative.w()));
                _twistPassed = true;
                _twistError = btFabs(twist) - _twistLimit;
                _twistAxis = (twist > 0 ? 1.0f : -1.0f) * axisB;
                ++info->m_numConstraintRows;
                --info->nub;
            }
        }
    }

    void getInfo2(btConstraintInfo2* info) override {
        const btTransform& bodyA = m_rbA.getCenterOfMassTransform();
        const btTransform& bodyB = m_rbB.getCenterOfMassTransform();
        const btVector3 armA = bodyA.getBasis() * _frameA.getOrigin();
        const btVector3 armB = bodyB.getBasis() * _frameB.getOrigin();
        const int skip = info->rowskip;
        // The pivots meet: the same three rows as a point to point constraint.
        info->m_J1linearAxis[0] = 1;
        info->m_J1linearAxis[skip + 1] = 1;
        info->m_J1linearAxis[2 * skip + 2] = 1;
        info->m_J2linearAxis[0] = -1;
        info->m_J2linearAxis[skip + 1] = -1;
        info->m_J2linearAxis[2 * skip + 2] = -1;
        (-armA).getSkewSymmetricMatrix(Row(info->m_J1angularAxis, 0, skip), Row(info->m_J1angularAxis, 1, skip),
                                       Row(info->m_J1angularAxis, 2, skip));
        armB.getSkewSymmetricMatrix(Row(info->m_J2angularAxis, 0, skip), Row(info->m_J2angularAxis, 1, skip),
                                    Row(info->m_J2angularAxis, 2, skip));
        const btScalar linear = info->fps * _linearErp;
        const btVector3 gap = (bodyB.getOrigin() + armB) - (bodyA.getOrigin() + armA);
        for (int i = 0; i < 3; ++i) info->m_constraintError[i * skip] = linear * gap[i];
        // A passed limit pushes back along the turn that passed it, and never pulls.
        int row = 3;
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

    void setParam(int num, btScalar value, int axis) override {
        if ((num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP) && axis < 3) _linearErp = value;
    }
    btScalar getParam(int num, int axis) const override {
        return (num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP) && axis < 3 ? _linearErp : 0;
    }

private:
    static btVector3* Row(btScalar* rows, int row, int skip) {
        return reinterpret_cast<btVector3*>(rows + row * skip);
    }
    static btVector3 AnyPerpendicular(const btVector3& axis) {
        btVector3 p, q;
        btPlaneSpace1(axis, p, q);
        return p;
    }

    btTransform _frameA;
    btTransform _frameB;
    btScalar _swingLimit;
    btScalar _twistLimit;
    bool _swingFree;
    bool _twistFree;
    btScalar _cosSwingLimit;
    btScalar _sinHalfTwistLimit;
    btScalar _linearErp = kLinkErp;
    // Worked out in getInfo1 for the getInfo2 that follows it in the same step.
    bool _swingPassed = false;
    bool _twistPassed = false;
    btScalar _swingError = 0;
    btScalar _twistError = 0;
    btVector3 _swingAxis{0, 0, 0};
    btVector3 _twistAxis{0, 0, 0};
};

}  // namespace

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnEnable() { scene().System<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
    if (_world) _world->RemoveJoint(*this);
}

bool Joint::isLinked() const { return _constraint != nullptr; }

void Joint::LocalFrame(Vec3& position, Quat& rotation) const {
    position = Vec3(0.0f);
    rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& own, btRigidBody& other,
                                                                const btTransform& ownFrame,
                                                                const btTransform& otherFrame) const {
    return std::make_unique<btFixedConstraint>(own, other, ownFrame, otherFrame);
}

void ChainJoint::LocalFrame(Vec3& position, Quat& rotation) const {
    position = anchor;
    const float length = glm::length(axis);
    rotation = length > 1e-6f ? glm::rotation(Vec3(1.0f, 0.0f, 0.0f), axis / length) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

std::unique_ptr<btTypedConstraint> ChainJoint::CreateConstraint(btRigidBody& own, btRigidBody& other,
                                                                const btTransform& ownFrame,
                                                                const btTransform& otherFrame) const {
    const bool free = swingLimit >= 180.0f && twistLimit >= 180.0f;
    // Twist is measured about the swung axis, which is lost as the swing nears a half turn.
    const float swing = free ? SIMD_INFINITY : glm::radians(std::clamp(swingLimit, 0.0f, 170.0f));
    const float twist = twistLimit >= 180.0f ? SIMD_INFINITY : glm::radians(std::max(twistLimit, 0.0f));
    return std::make_unique<ChainLinkConstraint>(own, other, ownFrame, otherFrame, swing, twist);
}

}  // namespace engine
