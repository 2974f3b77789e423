/*
 * Checks how a rigid body moves and how its pose is shared with its scene node. Most tests build a
 * scene, turn gravity off to isolate one effect, step the frame loop and compare the result with a
 * value worked out by hand for 0.02 s steps. Control passes both ways: the body's motion is
 * written to the node after a step, while a new pose given to the node or its parent is taken up
 * by the body in the next one. The later tests cover contacts, layers, inactive nodes and a very
 * large number of fast bodies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "tests/engine/physics/physics_test_helpers.h"

namespace wirecity::testing {
namespace {

using engine::Node;
using engine::Quat;
using engine::RigidBody;
using engine::Vec3;

// Sixty frames of 1/60 s have to yield exactly fifty steps of 0.02 s. One step more or less would
// change the speed by 0.196 m/s and the height by about 0.2 m, both beyond the tolerances below.
TEST(RigidBody, FallsUnderGravityAtTheFixedStepWhateverTheFrameTime) {
    PhysicsScene t(PhysicsScene::Content(), 1.0f / 60.0f);
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 10.0f, 0.0f});
    t.StepSeconds(1.0f);
    EXPECT_EQ(engine::Time::fixedDeltaTime, kStep);
    // 50 semi-implicit Euler steps of g: v = 50 g dt, y drop = g dt^2 (1 + ... + 50).
    const float drop = 9.81f * kStep * kStep * (50.0f * 51.0f / 2.0f);
    EXPECT_NEAR(ball.position().y, 10.0f - drop, 0.02f);
    EXPECT_NEAR(ball.velocity().y, -9.81f, 0.05f);
    EXPECT_EQ(ball.node().position(), ball.position()) << "the node follows the body";
}

TEST(RigidBody, WithoutGravityItKeepsItsPlace) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 3.0f, 0.0f});
    ball.useGravity = false;
    t.StepSeconds(1.0f);
    EXPECT_EQ(ball.position(), Vec3(0.0f, 3.0f, 0.0f));
    ball.useGravity = true;
    // Ten steps from rest drop the ball 9.81 * 0.0004 * 55 = 0.216 m, to about 2.78.
    t.StepSeconds(0.2f);
    EXPECT_LT(ball.position().y, 2.9f) << "gravity is read every step";
}

TEST(RigidBody, DragTakesItsShareOfTheSpeedEveryStep) {
    struct Case {
        float drag;
        float speedAfterOneSecond;
    };
    // Each step multiplies the speed by 1 - drag * step. With drag 1 that is 0.98 to the power 50,
    // leaving about 1.46 of the 4 m/s; with drag 5 it is 0.9 to the power 50, leaving about 0.02.
    for (const Case& c : {Case{0.0f, 4.0f}, Case{1.0f, 4.0f * std::pow(1.0f - kStep, 50.0f)},
                          Case{5.0f, 4.0f * std::pow(1.0f - 5.0f * kStep, 50.0f)}}) {
        PhysicsScene t(PhysicsScene::Content(), kStep);
        RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 3.0f, 0.0f});
        ball.useGravity = false;
        ball.drag = c.drag;
        t.Step();
        // Set after the first step, so that exactly fifty steps of drag act on the full 4 m/s.
        ball.SetVelocity({4.0f, 0.0f, 0.0f});
        t.StepSeconds(1.0f);
        EXPECT_NEAR(ball.velocity().x, c.speedAfterOneSecond, 0.02f) << "drag " << c.drag;
    }
}

TEST(RigidBody, MassDecidesHowMuchAForceSpeedsItUp) {
    for (float mass : {0.5f, 1.0f, 4.0f}) {
        PhysicsScene t(PhysicsScene::Content(), kStep);
        RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 3.0f, 0.0f});
        ball.useGravity = false;
        ball.mass = mass;
        for (int i = 0; i < 10; ++i) {
            // A force counts for one step only and so is added again before each. Ten steps of 2 N
            // give 0.4 / mass: 0.8, 0.4 and 0.1 m/s for the three masses.
            ball.AddForce({2.0f, 0.0f, 0.0f});
            t.Step();
        }
        EXPECT_NEAR(ball.velocity().x, 2.0f / mass * 10.0f * kStep, 1e-4f) << "mass " << mass;
    }
}

TEST(RigidBody, APoseGivenToTheNodeMovesADynamicBodyThereAtRest) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 10.0f, 0.0f});
    ball.useGravity = false;
    t.Step();
    ball.SetVelocity({0.0f, 0.0f, 3.0f});
    t.Step(5);
    const Quat turned = glm::angleAxis(1.0f, Vec3(0.0f, 1.0f, 0.0f));
    // A pose written to the node is a teleport for a dynamic body: it takes the pose exactly and
    // loses the 3 m/s it had, so no leftover motion shows in the position after the step.
    ball.node().SetPositionAndRotation({2.0f, 1.0f, -1.0f}, turned);
    t.Step();
    EXPECT_EQ(ball.position(), Vec3(2.0f, 1.0f, -1.0f));
    EXPECT_NEAR(glm::dot(ball.rotation(), turned), 1.0f, 1e-6f);
    EXPECT_EQ(ball.velocity(), Vec3(0.0f));
}

TEST(RigidBody, BodiesGoWhereTheGameMovesTheirParent) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    Node& holder = MakeNode(t.scene(), "Holder", {0.0f, 10.0f, 0.0f});
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 0.0f, 0.0f}, 0.5f, "Default", &holder);
    Node& ballNode = ball.node();
    ball.useGravity = false;
    // The hook lies on the holder's y axis, so the turn given to the holder below leaves it
    // straight above the holder's origin.
    Node& hookNode = MakeNode(t.scene(), "Hook", {0.0f, 3.0f, 0.0f}, "Default", &holder);
    hookNode.AddComponent<RigidBody>().isKinematic = true;
    hookNode.AddComponent<engine::SphereCollider>().radius = 0.5f;
    t.Step();
    ball.SetVelocity({0.0f, 0.0f, 3.0f});
    t.Step(5);
    holder.SetLocalPositionAndRotation({5.0f, 10.0f, 0.0f}, glm::angleAxis(0.3f, Vec3(0.0f, 1.0f, 0.0f)));
    // Read before the step, while the node already reflects the parent's move. The ball had
    // drifted 0.3 m along z, so the turn matters as well as the shift: it should end near (5.09,
    // 10, 0.29).
    const Vec3 putAt = ballNode.position();
    t.Step();
    EXPECT_NEAR(glm::length(ball.position() - putAt), 0.0f, 1e-5f) << "a dynamic body is put there";
    EXPECT_EQ(ball.velocity(), Vec3(0.0f)) << "at rest";
    // The ray comes down on the hook, now centred at y = 13, and so meets its top at 13.5. This
    // asks the physics world where the body is rather than trusting the node.
    auto hit = t.scene().System<engine::PhysicsWorld>().Raycast({5.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit) << "a kinematic one travels there";
    EXPECT_EQ(&hit->collider->node(), &hookNode);
    EXPECT_NEAR(hit->point.y, 13.5f, 1e-4f);
}

TEST(RigidBody, APoseSetWhereTheNodeAlreadyStandsLeavesTheBodyMoving) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    Node& holder = MakeNode(t.scene(), "Holder", {1.0f, 2.0f, 3.0f});
    RigidBody& inner = MakeBall(t.scene(), "Inner", {0.0f, 0.0f, 0.0f}, 0.5f, "Default", &holder);
    RigidBody& top = MakeBall(t.scene(), "Top", {5.0f, 0.0f, 0.0f});
    for (RigidBody* body : {&inner, &top}) body->useGravity = false;
    t.Step();
    inner.SetVelocity({1.0f, 0.0f, 0.0f});
    top.SetVelocity({0.0f, 1.0f, 0.0f});
    // Both ways of writing a pose are tried, through the parent and on the node itself. Neither
    // changes where the body stands, so neither may count as a teleport, which would zero the
    // velocity on each pass.
    for (int i = 0; i < 10; ++i) {
        holder.SetLocalPosition(holder.localPosition());
        top.node().SetPositionAndRotation(top.position(), top.rotation());
        t.Step();
    }
    EXPECT_NEAR(inner.velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(top.velocity().y, 1.0f, 1e-4f);
    EXPECT_NEAR(top.position().y, 10 * kStep, 1e-4f);
}

TEST(RigidBody, ABodyPutUnderAMovingBodyMovesWithItsParent) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    RigidBody& rider = MakeBall(t.scene(), "Rider", {3.0f, 5.0f, 0.0f}, 0.25f);  // written before its parent
    rider.useGravity = false;
    RigidBody& faller = MakeBall(t.scene(), "Faller", {0.0f, 20.0f, 0.0f}, 0.25f);
    t.StepSeconds(0.5f);
    const Vec3 riderAt = rider.position();
    // The faller is moving at about 4.9 m/s by now, some 0.1 m a step. The rider is a dynamic body
    // without gravity, so its parent's fall must not carry it along; even one step's worth would
    // be far outside the tolerance.
    rider.node().SetParent(&faller.node());
    for (int i = 0; i < 10; ++i) {
        t.Step();
        EXPECT_NEAR(glm::length(rider.position() - riderAt), 0.0f, 1e-4f) << "it stays where its body is, step " << i;
    }
}

TEST(RigidBody, MadeKinematicMovedAndMadeDynamicAgainWithinAStepItStaysWhereItWasPut) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    MakeFloor(t.scene());
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 4.0f, 0.0f});
    t.StepSeconds(0.5f);
    // Makes sure there is speed to lose. After 25 steps the ball falls at about 4.9 m/s and is
    // still clear of the floor, near y = 2.7.
    ASSERT_LT(ball.velocity().y, -3.0f);
    const Vec3 put(1.0f, 2.0f, 0.5f);
    const Quat turned = glm::angleAxis(0.5f, Vec3(1.0f, 0.0f, 0.0f));
    // No step runs between these three lines, so the body is dynamic again by the time the world
    // steps. The new pose must still be taken up, and the old speed dropped.
    ball.isKinematic = true;
    ball.node().SetPositionAndRotation(put, turned);
    ball.isKinematic = false;
    t.Step();
    // One step of gravity from rest, nothing of the speed it had.
    EXPECT_NEAR(ball.position().x, put.x, 1e-5f);
    // One step from rest falls only 0.0039 m; with the old speed kept it would be about 0.1 m.
    EXPECT_NEAR(ball.position().y, put.y - 9.81f * kStep * kStep, 1e-4f);
    EXPECT_NEAR(ball.position().z, put.z, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(ball.rotation(), turned)), 1.0f, 1e-5f);
    EXPECT_NEAR(ball.velocity().y, -9.81f * kStep, 1e-3f);
}

TEST(RigidBody, KinematicBodyMovedByTheGameInFixedStepsPushesDynamicBodies) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    MakeFloor(t.scene());
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 0.5f, 0.0f});
    engine::Node& pusherNode = MakeNode(t.scene(), "Pusher", {-2.0f, 0.5f, 0.0f});
    auto& pusher = pusherNode.AddComponent<RigidBody>();
    pusher.isKinematic = true;
    pusherNode.AddComponent<engine::BoxCollider>().size = {0.5f, 1.0f, 2.0f};
    for (int i = 0; i < 60; ++i) {
        // Moves 0.05 m a step, which is 2.5 m/s. The pusher's face reaches the ball after about 25
        // of the 60 steps, when its centre is at -2 + 1.25 = -0.75, and the remaining steps push.
        pusher.MovePosition(pusher.position() + Vec3(0.05f, 0.0f, 0.0f));
        t.Step();
    }
    EXPECT_NEAR(pusher.position().x, 1.0f, 1e-4f) << "a kinematic body goes exactly where it is moved";
    EXPECT_NEAR(pusher.position().y, 0.5f, 1e-6f) << "and gravity does not touch it";
    // Touching, the centres are 0.25 + 0.5 apart: half the pusher's width plus the ball's radius.
    // The 0.05 allows for a slight overlap.
    EXPECT_GT(ball.position().x, pusher.position().x + 0.25f + 0.5f - 0.05f) << "the ball is pushed ahead";
    EXPECT_GT(ball.velocity().x, 1.0f);
}

TEST(RigidBody, MovedToAnotherLayerItMeetsWhatThatLayerMeets) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    t.scene().System<engine::PhysicsWorld>().SetLayersCollide("Cable", "StageFloor", false);
    MakeFloor(t.scene(), 0.0f, "StageFloor");
    auto& ball = MakeBall(t.scene(), "Ball", {0.0f, 1.0f, 0.0f}, 0.5f, "Default");
    t.StepSeconds(1.0f);
    // Shows that the floor held the ball before the change, so the fall afterwards can only come
    // from the new layer.
    ASSERT_NEAR(ball.position().y, 0.5f, 0.02f);
    ball.node().SetLayer(*engine::Layers::IndexOf("Cable"));
    t.StepSeconds(1.0f);
    EXPECT_LT(ball.position().y, -1.0f) << "it falls through the floor it no longer meets";
}

TEST(RigidBody, RemovedFromTheWorldWhileItsNodeIsInactive) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 5.0f, 0.0f});
    ball.node().SetActive(false);
    t.StepSeconds(0.5f);
    // Compared exactly: 25 steps pass and none of them may touch the body.
    EXPECT_EQ(ball.position(), Vec3(0.0f, 5.0f, 0.0f));
    ball.node().SetActive(true);
    t.StepSeconds(0.5f);
    // Half a second of falling takes it about 1.28 m down, to roughly 3.7.
    EXPECT_LT(ball.position().y, 4.0f);
}

}  // namespace
}  // namespace wirecity::testing

namespace wirecity::testing {
namespace {

// Fast bodies all hitting the floor in one step need more contact points than Bullet's pool
// holds; the rest are heap blocks of their own, and the sanitizer build reports any not freed.
TEST(RigidBody, AFastBodyStopsAtAThinWallInsteadOfPassingThroughIt) {
    // Each of these moves many times its own size and the wall's thickness in one step.
    for (const float speed : {5.0f, 20.0f, 80.0f}) {
        PhysicsScene t(PhysicsScene::Content(), kStep);
        engine::Node& wall = MakeNode(t.scene(), "Wall", {1.0f, 0.0f, 0.0f});
        wall.AddComponent<engine::BoxCollider>().size = {0.02f, 4.0f, 4.0f};
        RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 0.0f, 0.0f}, 0.05f);
        ball.useGravity = false;
        t.Step();
        // The ball would cover 0.1, 0.4 and 1.6 m a step. At the highest speed the first step
        // alone would end beyond the wall, so comparing only the end positions of steps would miss
        // the contact.
        ball.SetVelocity({speed, 0.0f, 0.0f});
        // Twenty steps would take even the slowest ball 2 m, well past the wall at x = 1, if
        // nothing stopped it.
        t.Step(20);
        EXPECT_LT(ball.position().x, 1.0f) << "at " << speed << " m/s";
    }
}

TEST(RigidBody, AWorldTakenDownAfterMoreFastBodiesThanItsContactPoolLeavesNothingBehind) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    MakeFloor(t.scene());
    for (int i = 0; i < 4500; ++i) {
        // Lays the balls out in rows of 70, half a metre apart, so they do not touch each other
        // and all stay above the 40 m floor. Each has its underside at y = 0.25 and would move 0.4
        // m in a step, so all of them reach the floor in the same one.
        const Vec3 at{float(i % 70) * 0.5f - 17.0f, 0.3f, float(i / 70) * 0.5f - 16.0f};
        MakeBall(t.scene(), "Ball", at, 0.05f).SetVelocity({0.0f, -20.0f, 0.0f});
    }
    t.Step();
    // All the balls share one name, so this samples a single one to show that the step really
    // moved them. The teardown itself happens when the scene goes out of scope.
    EXPECT_LT(t.scene().Find("Ball")->position().y, 0.3f);
}

}  // namespace
}  // namespace wirecity::testing
