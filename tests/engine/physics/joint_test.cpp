/*
 * Checks the life of FixedJoint and ChainJoint: when a link is made, what it holds, when it breaks
 * and how it goes away. Most tests use Hanging, a weight below a kinematic hook, and tell a held
 * weight from a loose one by its height after some time. Joints are linked and removed at the end
 * of a frame, so Probe looks inside the frame to see the state before that. The chain tests also
 * measure swing, twist and stretch, and some run under each solver that PhysicsWorld offers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_test_helpers.h"

namespace wirecity::testing {
namespace {

using engine::ChainJoint;
using engine::FixedJoint;
using engine::Node;
using engine::Quat;
using engine::RigidBody;
using engine::Vec3;

// Runs a check in the middle of each frame, after the fixed steps and before the end of frame.
class Probe final : public engine::Component {
public:
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;
    // An empty std::function throws when called, so a callback that is not set is passed over;
    // tests also clear one to make it run once.
    void Update(float) override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate(float) override {
        if (onLateUpdate) onLateUpdate();
    }
};

// A kinematic hook at y = 5 and a dynamic weight hanging 1 below it, not yet linked.
struct Hanging {
    // The scene has to be the first member, because the references below are initialised from it
    // in order of declaration.
    PhysicsScene t{PhysicsScene::Content(), kStep};
    RigidBody& hook = MakeBall(t.scene(), "Hook", {0.0f, 5.0f, 0.0f}, 0.1f);
    RigidBody& weight = MakeBall(t.scene(), "Weight", {0.0f, 4.0f, 0.0f}, 0.3f);
    Probe& probe = t.Spawn<Probe>("Probe");

    // Gravity does not move a kinematic body, so the hook stays put until a test moves it.
    Hanging() { hook.isKinematic = true; }

    FixedJoint& Link() {
        auto& joint = weight.node().AddComponent<FixedJoint>();
        // Setting the body after adding the component is in time, since the link is made at the
        // end of the frame.
        joint.connectedBody = &hook;
        return joint;
    }
};

TEST(FixedJoint, AddedAtRunTimeItHoldsTheBodyWhereItStands) {
    Hanging h;
    h.t.Step(5);
    const float fallen = h.weight.position().y;
    ASSERT_LT(fallen, 4.0f);
    FixedJoint& joint = h.Link();
    EXPECT_FALSE(joint.isLinked()) << "the link is made at the end of the frame";
    h.t.StepSeconds(2.0f);
    EXPECT_TRUE(joint.isLinked());
    // The link keeps the offset the bodies have when it is made and does not pull the weight back
    // to 4. The tolerance covers the fall during the frame that makes the link: about 0.024, at
    // some 1.2 per second and 0.02 s a step.
    EXPECT_NEAR(h.weight.position().y, fallen, 0.03f);
    h.hook.MovePosition({2.0f, 5.0f, 0.0f});
    h.t.StepSeconds(1.0f);
    EXPECT_NEAR(h.weight.position().x, 2.0f, 0.03f) << "the weight follows the hook";
}

TEST(FixedJoint, WithoutAConnectedBodyItHoldsTheBodyToTheWorld) {
    Hanging h;
    h.weight.node().AddComponent<FixedJoint>();
    h.t.StepSeconds(2.0f);
    EXPECT_NEAR(h.weight.position().y, 4.0f, 0.01f);
}

TEST(FixedJoint, ByDefaultItNeverBreaks) {
    Hanging h;
    h.weight.mass = 1000.0f;
    FixedJoint& joint = h.Link();
    EXPECT_EQ(joint.breakForce, std::numeric_limits<float>::infinity());
    h.t.Step();
    for (int i = 0; i < 50; ++i) {
        // The hook rises 0.1 a step while jerking 0.1 to either side in turn. Its sideways speed
        // flips between -5 and 5 per second, a load on 1000 kg far beyond the weight's own 9800 N.
        h.hook.MovePosition(h.hook.position() + Vec3(i % 2 ? 0.1f : -0.1f, 0.1f, 0.0f));
        h.t.Step();
    }
    EXPECT_TRUE(joint.isLinked());
    EXPECT_FALSE(joint.isBroken());
    EXPECT_EQ(h.weight.node().GetComponent<FixedJoint>(), &joint);
}

TEST(FixedJoint, BreaksUnderMoreThanItsBreakForceAndIsFoundUntilTheEndOfThatFrame) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    // The weight of 10 kg pulls with 98 N.
    for (const Case& c : {Case{200.0f, false}, Case{50.0f, true}}) {
        // A broken joint is removed from its node, so each case needs a new scene.
        Hanging h;
        h.weight.mass = 10.0f;
        FixedJoint& joint = h.Link();
        h.t.StepSeconds(0.5f);
        ASSERT_TRUE(joint.isLinked());
        joint.breakForce = c.breakForce;  // changed while linked
        bool brokenButFound = false;
        h.probe.onLateUpdate = [&] {
            FixedJoint* found = h.weight.node().GetComponent<FixedJoint>();
            // The joint is both broken and present in one frame only, so the flag is set and never
            // cleared.
            if (found && found->isBroken()) brokenButFound = true;
        };
        h.t.StepSeconds(1.0f);
        EXPECT_EQ(brokenButFound, c.breaks) << c.breakForce;
        EXPECT_EQ(h.weight.node().GetComponent<FixedJoint>() == nullptr, c.breaks) << c.breakForce;
        // One second of free fall takes the weight about 4.9 down, well past 3, while a held one
        // stays near 4.
        EXPECT_EQ(h.weight.position().y < 3.0f, c.breaks) << "a broken link lets the weight fall";
    }
}

TEST(FixedJoint, RemovedByTheGameItHoldsUntilTheEndOfTheFrame) {
    Hanging h;
    FixedJoint& joint = h.Link();
    h.t.StepSeconds(0.5f);
    bool foundAndLinked = false;
    h.probe.onUpdate = [&] {
        h.t.scene().Destroy(joint);
        // The probe runs again in later frames, when the joint no longer exists, so the callback
        // has to work once only.
        h.probe.onUpdate = nullptr;
    };
    h.probe.onLateUpdate = [&] {
        FixedJoint* found = h.weight.node().GetComponent<FixedJoint>();
        foundAndLinked = found == &joint && joint.isLinked();
        h.probe.onLateUpdate = nullptr;
    };
    h.t.Step();
    EXPECT_TRUE(foundAndLinked);
    EXPECT_EQ(h.weight.node().GetComponent<FixedJoint>(), nullptr);
    h.t.StepSeconds(0.5f);
    EXPECT_LT(h.weight.position().y, 3.0f);
}

TEST(FixedJoint, GoesWithTheBodyItIsConnectedTo) {
    Hanging h;
    h.Link();
    h.t.StepSeconds(0.5f);
    // A joint without a connected body holds to the world, so the weight falls only if the joint
    // itself goes along with the hook.
    h.t.scene().Destroy(h.hook.node());
    h.t.Step(2);
    EXPECT_EQ(h.weight.node().GetComponent<FixedJoint>(), nullptr);
    h.t.StepSeconds(0.5f);
    EXPECT_LT(h.weight.position().y, 3.0f);
}

TEST(FixedJoint, FollowsTheGameRelinkingItAndTakingItsBodyOutAndBack) {
    Hanging h;
    FixedJoint& joint = h.Link();
    h.t.StepSeconds(0.5f);
    ASSERT_TRUE(joint.isLinked());
    RigidBody& other = MakeBall(h.t.scene(), "OtherHook", {3.0f, 5.0f, 0.0f}, 0.1f);
    other.isKinematic = true;
    joint.connectedBody = &other;
    h.t.StepSeconds(0.5f);
    h.hook.MovePosition({-2.0f, 5.0f, 0.0f});
    // The new link was made with the weight 3 to the left of this hook, so moving the hook to 4
    // should bring the weight to 1. If the old link still held, the weight would be drawn towards
    // -2.
    other.MovePosition({4.0f, 5.0f, 0.0f});
    h.t.StepSeconds(1.0f);
    EXPECT_NEAR(h.weight.position().x, 1.0f, 0.03f) << "the weight follows the hook it is linked to now";

    h.weight.SetEnabled(false);
    h.t.Step();
    EXPECT_FALSE(joint.isLinked());
    h.weight.SetEnabled(true);
    h.t.StepSeconds(1.0f);
    EXPECT_TRUE(joint.isLinked()) << "the body back in the world is linked again";
    // Unlinked for this second, the weight would have fallen to below 0.
    EXPECT_GT(h.weight.position().y, 3.5f);
}

// Angle between the bob's own up axis and the world's, and its turn about that axis, in degrees.
void SwingAndTwist(const Quat& q, float& swing, float& twist) {
    const Vec3 up = q * Vec3(0.0f, 1.0f, 0.0f);
    // Rounding can take the cosine just past 1, where acos gives NaN.
    swing = glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
    // The y and w parts of the quaternion hold the turn about the up axis: a turn of 10 degrees
    // has y = sin 5 and w = cos 5, and twice the angle between them is 10. Taking absolute values
    // gives q and -q, which are the same rotation, one result from 0 to 180.
    twist = glm::degrees(2.0f * std::atan2(std::abs(q.y), std::abs(q.w)));
}

TEST(ChainJoint, AuthoredInATemplateItKeepsTheLinkWithinItsSwingAndTwistLimitsUnderEachSolver) {
    struct Case {
        float swingLimit;  // 180 leaves the swing free when the twist is free too
        float twistLimit;  // 180 leaves the twist free
    };
    // A limit stops the motion at it within the step; a free motion goes well past it.
    constexpr float kSwingPass = 0.5f;
    constexpr float kTwistPass = 0.5f;
    constexpr float kFreeReach = 60.0f;
    for (const engine::PhysicsWorld::Solver solver : engine::PhysicsWorld::Solvers())
    for (const Case& c : {Case{30.0f, 10.0f}, Case{180.0f, 180.0f}, Case{30.0f, 180.0f}}) {
        SCOPED_TRACE(::testing::Message() << (solver == engine::PhysicsWorld::Solver::Rope ? "rope solver" : "Bullet's solver")
                                          << ", swing " << c.swingLimit << ", twist " << c.twistLimit);
        PhysicsScene t(PhysicsScene::Fixtures(), kStep);
        ASSERT_TRUE(t.physics().UseSolver(solver));
        Node& pendulum = t.Instantiate("physics/pendulum");
        auto& joint = *pendulum.Find("Bob")->GetComponent<ChainJoint>();
        ASSERT_EQ(joint.connectedBody, pendulum.Find("Pivot")->GetComponent<RigidBody>());
        // Shows that the limit came from the template before the case overwrites it.
        ASSERT_EQ(joint.swingLimit, 30.0f);
        joint.swingLimit = c.swingLimit;
        joint.twistLimit = c.twistLimit;
        RigidBody& bob = *pendulum.Find("Bob")->GetComponent<RigidBody>();
        // This step makes the link with the bob at rest, before the push below.
        t.Step();
        // This speed could lift the bob by up to 36 / 19.6, about 1.8, while a swing of 30 degrees
        // on a link of length 1 needs 1 - cos 30 = 0.13. It therefore reaches the limit, and goes
        // far past 60 degrees when free.
        bob.SetVelocity({6.0f, 0.0f, 0.0f});
        bob.SetAngularVelocity({0.0f, 4.0f, 0.0f});  // 4.6 degrees a step
        float mostSwing = 0.0f;
        float mostTwist = 0.0f;
        float mostStretch = 0.0f;
        // The largest values over the whole run are kept, since the bob may have swung back by the
        // last step. At 4.6 degrees a step, a free twist passes 60 degrees after 14 of these 100
        // steps.
        for (int i = 0; i < 100; ++i) {
            t.Step();
            float swing = 0.0f;
            float twist = 0.0f;
            SwingAndTwist(bob.rotation(), swing, twist);
            mostSwing = std::max(mostSwing, swing);
            mostTwist = std::max(mostTwist, twist);
            mostStretch = std::max(mostStretch, std::abs(glm::distance(bob.position(), Vec3(0.0f, 2.0f, 0.0f)) - 1.0f));
        }
        // How far a link may give depends on the solver, so the bound is looked up for the one in
        // use.
        EXPECT_LT(mostStretch, TautnessOf(solver).pendulum) << "the ball and socket holds";
        if (c.swingLimit < 180.0f) {
            EXPECT_LE(mostSwing, c.swingLimit + kSwingPass);
            EXPECT_GT(mostSwing, c.swingLimit - 3.0f) << "the push reaches the limit";
        } else {
            EXPECT_GT(mostSwing, kFreeReach);
        }
        if (c.twistLimit < 180.0f) {
            EXPECT_LE(mostTwist, c.twistLimit + kTwistPass);
        } else {
            EXPECT_GT(mostTwist, kFreeReach);
        }
    }
}

TEST(ChainJoint, BreaksUnderMoreThanItsBreakForce) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    // The weight of 10 kg pulls with 98 N on the link at its centre.
    for (const Case& c : {Case{200.0f, false}, Case{50.0f, true}}) {
        Hanging h;
        h.weight.mass = 10.0f;
        auto& joint = h.weight.node().AddComponent<ChainJoint>();
        joint.connectedBody = &h.hook;
        // Here the force is set before the link is made, whereas the fixed joint's test changes it
        // on a link already made.
        joint.breakForce = c.breakForce;
        h.t.StepSeconds(1.0f);
        EXPECT_EQ(h.weight.node().GetComponent<ChainJoint>() == nullptr, c.breaks) << c.breakForce;
        EXPECT_EQ(h.weight.position().y < 3.0f, c.breaks) << "a broken link lets the weight fall";
    }
}

// Friction slows a spinning ball on the floor, the more slowly the more heavily it turns: a body
// that the rope solver held by a chain link turns heavier only while it is held.
TEST(ChainJoint, ABodyLetGoSpinsDownAsOneThatWasNeverLinkedUnderEachSolver) {
    for (const engine::PhysicsWorld::Solver solver : engine::PhysicsWorld::Solvers()) {
        SCOPED_TRACE(solver == engine::PhysicsWorld::Solver::Rope ? "rope solver" : "Bullet's solver");
        PhysicsScene t(PhysicsScene::Content(), kStep);
        ASSERT_TRUE(t.physics().UseSolver(solver));
        MakeFloor(t.scene());
        RigidBody& lone = MakeBall(t.scene(), "Lone", {-2.0f, 0.5f, 0.0f});
        RigidBody& held = MakeBall(t.scene(), "Held", {2.0f, 0.5f, 0.0f});
        RigidBody& hook = MakeBall(t.scene(), "Hook", {2.0f, 2.0f, 0.0f}, 0.1f);
        hook.isKinematic = true;
        auto& joint = held.node().AddComponent<ChainJoint>();
        joint.connectedBody = &hook;
        t.Step(5);
        ASSERT_TRUE(joint.isLinked());
        t.scene().Destroy(joint);
        // The joint stays until the end of the frame, so one more step has to pass before the ball
        // is loose.
        t.Step();
        for (RigidBody* ball : {&lone, &held}) {
            // Both balls start again from the same motion, so a later difference can come only
            // from what the link left behind in the held one.
            ball->SetVelocity({0.0f, 0.0f, 0.0f});
            ball->SetAngularVelocity({0.0f, 0.0f, -20.0f});
        }
        t.StepSeconds(1.0f);
        const float spin = lone.angularVelocity().z;
        // Losing over half of the spin shows that friction was at work; without it the two would
        // match whatever their inertia.
        EXPECT_GT(spin, -10.0f) << "friction slowed the spin";
        EXPECT_NEAR(held.angularVelocity().z, spin, 0.01f);
        EXPECT_NEAR(held.velocity().x, lone.velocity().x, 0.01f);
    }
}

TEST(ChainJoint, NeedsABodyOnItsNode) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    Node& loose = MakeNode(t.scene(), "Loose", {0.0f, 1.0f, 0.0f});
    auto& joint = loose.AddComponent<ChainJoint>();
    t.Step(3);
    EXPECT_FALSE(joint.isLinked());
    // The joint was added first and has waited unlinked. With no connected body it then holds this
    // one to the world at y = 1, where half a second of free fall would have taken it below 0.
    auto& body = loose.AddComponent<RigidBody>();
    loose.AddComponent<engine::SphereCollider>();
    t.StepSeconds(0.5f);
    EXPECT_TRUE(joint.isLinked()) << "and links once it has one";
    EXPECT_NEAR(body.position().y, 1.0f, 0.01f);
}

}  // namespace
}  // namespace wirecity::testing
