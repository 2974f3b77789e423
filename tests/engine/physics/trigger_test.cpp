/*
 * Checks which enter and exit events a trigger sends, to which node, and in what order. A logging
 * component on each watched node turns its callbacks into lines of text, and the tests compare the
 * whole list, so a missing, repeated or reordered event fails. The shared fixture owns the list,
 * the scene and one trigger box at the origin; a test adds a ball, changes something, steps and
 * reads the lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/physics_test_helpers.h"

namespace wirecity::testing {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Node;
using engine::RigidBody;
using engine::Vec3;
using Lines = std::vector<std::string>;

// Writes "Self enter Other" / "Self exit Other" for each contact its node reports.
class TriggerLog final : public engine::Component {
public:
    // Not owned. It has to be set before the first contact, because writing a line uses it without
    // a check, and the list must outlive the component.
    Lines* lines = nullptr;
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, Collider& other) {
        std::string line = node().name();
        line.append(" ").append(what).append(" ").append(other.node().name());
        // The tag is added only when there is one, as in "Sensor enter Post #Obstacle".
        if (!other.node().tag().empty()) line.append(" #").append(other.node().tag());
        lines->push_back(line);
    }
};

// A static trigger box around the origin and whatever the test drops through it.
struct Zone {
    // Declared before the scene and therefore destroyed after it, so the loggers' pointers stay
    // valid while the scene is taken down.
    Lines lines;
    PhysicsScene t{PhysicsScene::Content(), kStep};
    Node& zone = MakeNode(t.scene(), "Zone", {0.0f, 0.0f, 0.0f});
    BoxCollider& box = zone.AddComponent<BoxCollider>();

    Zone() {
        // Reaches one metre from the origin on each side. With the ball's radius of 0.25, a ball
        // passing along an axis is inside while its centre is within 1.25.
        box.size = Vec3(2.0f);
        box.isTrigger = true;
        Log(zone);
    }
    void Log(Node& node) { node.AddComponent<TriggerLog>().lines = &lines; }
    RigidBody& Ball(const Vec3& at) {
        RigidBody& ball = MakeBall(t.scene(), "Ball", at, 0.25f);
        Log(ball.node());
        return ball;
    }
};

TEST(Trigger, ABodyPassingThroughIsReportedOnceEachWayToBothNodes) {
    Zone z;
    z.Ball({0.0f, 3.0f, 0.0f});
    // The ball has to fall from 3 to below -1.25 to leave again, which is 4.25 m; one second gives
    // about 5 m.
    z.t.StepSeconds(1.0f);
    EXPECT_EQ(z.lines, (Lines{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball", "Ball exit Zone"}));
}

TEST(Trigger, ABodyStayingInsideIsEnteredOnce) {
    Zone z;
    RigidBody& ball = z.Ball({0.0f, 0.0f, 0.0f});
    ball.useGravity = false;
    // Fifty steps of steady overlap must add nothing after the first pair of lines.
    z.t.StepSeconds(1.0f);
    EXPECT_EQ(z.lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
}

TEST(Trigger, KinematicBodiesAndTriggersOnMovingBodiesMeetToo) {
    Zone z;
    RigidBody& ball = z.Ball({-3.0f, 0.0f, 0.0f});
    // The ball travels 6 m in 60 steps, from x = -3 to 3, at z = 0. The sweeper does the same at z
    // = 3, clear of the zone, so the two meetings stay separate.
    ball.isKinematic = true;
    // A trigger on a child of a kinematic body, sweeping over a static post.
    Node& post = MakeNode(z.t.scene(), "Post", {0.0f, 0.0f, 3.0f});
    post.AddComponent<BoxCollider>();
    post.SetTag("Obstacle");
    Node& sweeperNode = MakeNode(z.t.scene(), "Sweeper", {-3.0f, 0.0f, 3.0f});
    sweeperNode.AddComponent<RigidBody>().isKinematic = true;
    // The sensor has no body of its own and moves only because its parent's does.
    Node& sensor = z.t.scene().CreateNode("Sensor", &sweeperNode);
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.isTrigger = true;
    sensorBox.size = Vec3(0.5f);
    z.Log(sensor);
    for (int i = 0; i < 60; ++i) {
        ball.MovePosition(ball.position() + Vec3(0.1f, 0.0f, 0.0f));
        sweeperNode.GetComponent<RigidBody>()->MovePosition(sweeperNode.position() + Vec3(0.1f, 0.0f, 0.0f));
        z.t.Step();
    }
    // The zone is wider than the post, which fixes the order. The ball is inside for x from -1.25
    // to 1.25, the sensor over the post only from -0.75 to 0.75. The post has no logger, so its
    // side of the meeting leaves no line.
    EXPECT_EQ(z.lines, (Lines{"Zone enter Ball", "Ball enter Zone", "Sensor enter Post #Obstacle",
                              "Sensor exit Post #Obstacle", "Zone exit Ball", "Ball exit Zone"}));
}

TEST(Trigger, DisablingOrRemovingEitherSideSendsTheExits) {
    struct Case {
        const char* what;
        void (*act)(Zone&, RigidBody& ball);
        // The lines expected after the change. Both sides are told of the exit, even when one is
        // being destroyed; the exception is a deactivated node, which gets no callback itself.
        Lines after;
    };
    const Case cases[] = {
        {"trigger disabled", [](Zone& z, RigidBody&) { z.box.SetEnabled(false); },
         {"Zone exit Ball", "Ball exit Zone"}},
        {"collider disabled", [](Zone&, RigidBody& ball) { ball.GetComponent<engine::SphereCollider>()->SetEnabled(false); },
         {"Zone exit Ball", "Ball exit Zone"}},
        {"trigger node deactivated", [](Zone& z, RigidBody&) { z.zone.SetActive(false); }, {"Ball exit Zone"}},
        {"trigger destroyed", [](Zone& z, RigidBody&) { z.t.scene().Destroy(z.box); },
         {"Zone exit Ball", "Ball exit Zone"}},
        {"body node destroyed", [](Zone& z, RigidBody& ball) { z.t.scene().Destroy(ball.node()); },
         {"Zone exit Ball", "Ball exit Zone"}},
    };
    for (const Case& c : cases) {
        Zone z;
        RigidBody& ball = z.Ball({0.0f, 0.0f, 0.0f});
        ball.useGravity = false;
        z.t.Step(3);
        ASSERT_EQ(z.lines.size(), 2u) << c.what;
        // Drops the two enter lines, so that only what the change causes is compared.
        z.lines.clear();
        c.act(z, ball);
        z.t.Step(3);
        EXPECT_EQ(z.lines, c.after) << c.what;
        // The world must also forget the pair, including in the case where one side heard nothing.
        EXPECT_EQ(z.t.scene().System<engine::PhysicsWorld>().triggerPairCount(), 0u) << c.what;
    }
}

TEST(Trigger, ATriggerChangingSizeKeepsWhatStaysInside) {
    Zone z;
    RigidBody& ball = z.Ball({0.0f, 0.0f, 0.0f});
    ball.useGravity = false;
    for (int i = 0; i < 30; ++i) {
        // The depth grows from 2 m to 7.8 m, with a new size on every step after the first. The
        // ball stays at the centre throughout, so a resize must not show up as an exit and a fresh
        // enter.
        z.zone.SetLocalScale({1.0f, 1.0f, 1.0f + 0.1f * float(i)});
        z.t.Step();
    }
    EXPECT_EQ(z.lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
}

TEST(Trigger, AReEnabledTriggerReportsWhatIsInsideAgain) {
    Zone z;
    RigidBody& ball = z.Ball({0.0f, 0.0f, 0.0f});
    ball.useGravity = false;
    z.t.Step();
    // Disabling ends the contact and enabling starts a new one, so the ball is reported again
    // although it never moved. One step after each change is enough for the lines to appear.
    z.box.SetEnabled(false);
    z.t.Step();
    z.box.SetEnabled(true);
    z.t.Step();
    EXPECT_EQ(z.lines, (Lines{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball", "Ball exit Zone",
                              "Zone enter Ball", "Ball enter Zone"}));
}

TEST(Trigger, TakingTheSceneDownSendsNothing) {
    // Declared outside the block so that it outlives the zone and can still be read once the scene
    // is gone.
    Lines seen;
    {
        Zone z;
        RigidBody& ball = z.Ball({0.0f, 0.0f, 0.0f});
        ball.useGravity = false;
        z.t.Step();
        ASSERT_EQ(z.lines.size(), 2u);
        // Second loggers, added after the enter events have been sent, so a line in seen could
        // only come from an exit during teardown.
        z.zone.AddComponent<TriggerLog>().lines = &seen;
        ball.node().AddComponent<TriggerLog>().lines = &seen;
    }
    EXPECT_TRUE(seen.empty());
}

TEST(Trigger, LayersThatDoNotCollideDoNotMeet) {
    Zone z;
    z.zone.SetLayer(*engine::Layers::IndexOf("CableTip"));
    z.t.scene().System<engine::PhysicsWorld>().SetLayersCollide("CableTip", "Default", false);
    RigidBody& ball = z.Ball({0.0f, 0.0f, 0.0f});
    ball.useGravity = false;
    z.t.Step(3);
    EXPECT_TRUE(z.lines.empty());
    // The ball is already inside when the layers start to collide, and that alone must produce the
    // enter events.
    z.t.scene().System<engine::PhysicsWorld>().SetLayersCollide("CableTip", "Default", true);
    z.t.Step(3);
    EXPECT_EQ(z.lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
}

}  // namespace
}  // namespace wirecity::testing
