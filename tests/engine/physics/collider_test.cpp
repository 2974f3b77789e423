/*
 * Checks how colliders give bodies and rays their shape: resting heights, compound shapes, static
 * walls, triggers, and changes made while the scene runs. The tests build a small PhysicsScene,
 * step it by kStep, and read the result from where a body comes to rest or from what a ray hits.
 * Expected values follow from the geometry, mostly the distance from a node's origin to the lowest
 * or nearest face of its shape. Each test makes its own scene, so nothing carries over between
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/physics/physics_test_helpers.h"

namespace wirecity::testing {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::CapsuleDirection;
using engine::Node;
using engine::RigidBody;
using engine::SphereCollider;
using engine::Vec3;

// Drops a body built by `build` from y = 3 onto a floor at y = 0 and returns where it rests.
float RestingHeight(const std::function<void(Node&)>& build) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    MakeFloor(t.scene());
    Node& node = MakeNode(t.scene(), "Dropped", {0.0f, 3.0f, 0.0f});
    auto& body = node.AddComponent<RigidBody>();
    // Drag on the spin damps rolling and rocking, so that the shapes can settle within the 3
    // seconds below.
    body.angularDrag = 5.0f;
    // The colliders go on after the body but before the first step, so the body never falls
    // without its shape.
    build(node);
    t.StepSeconds(3.0f);
    // A body still moving fails here without ending the function, so the height is still returned
    // and compared.
    EXPECT_LT(glm::length(body.velocity()), 0.05f) << "at rest";
    return body.position().y;
}

TEST(Collider, EachShapeRestsOnTheFloorAtItsSize) {
    struct Case {
        std::string name;
        std::function<void(Node&)> build;
        float height;
    };
    const Case cases[] = {
        {"sphere", [](Node& n) { n.AddComponent<SphereCollider>().radius = 0.3f; }, 0.3f},
        {"scaled sphere",
         [](Node& n) {
             n.SetLocalScale(Vec3(2.0f));
             n.AddComponent<SphereCollider>().radius = 0.3f;
         },
         0.6f},
        {"box", [](Node& n) { n.AddComponent<BoxCollider>().size = {1.0f, 0.4f, 1.0f}; }, 0.2f},
        {"capsule lying along x",
         [](Node& n) {
             // Lying on its side, the capsule rests at its radius of 0.25; its height of 2 plays
             // no part.
             auto& capsule = n.AddComponent<CapsuleCollider>();
             capsule.radius = 0.25f;
             capsule.height = 2.0f;
             capsule.direction = CapsuleDirection::X;
         },
         0.25f},
        {"box off centre",
         [](Node& n) {
             // The box's underside is 0.5 - 0.4 / 2 = 0.3 above the node's origin, so the node
             // itself comes to rest at -0.3, below the floor's surface.
             auto& box = n.AddComponent<BoxCollider>();
             box.size = {1.0f, 0.4f, 1.0f};
             box.center = {0.0f, 0.5f, 0.0f};
         },
         -0.3f},
        {"compound of two child spheres",
         [](Node& n) {
             // The dropped node has no collider of its own: both spheres sit on child nodes and
             // have to count as one shape of the parent's body.
             for (float x : {-0.5f, 0.5f}) {
                 Node& part = n.scene().CreateNode(x < 0.0f ? "Left" : "Right", &n);
                 part.SetLocalPosition({x, 0.0f, 0.0f});
                 part.AddComponent<SphereCollider>().radius = 0.2f;
             }
         },
         0.2f},
    };
    for (const Case& c : cases) EXPECT_NEAR(RestingHeight(c.build), c.height, 0.02f) << c.name;
}

TEST(Collider, ChildCollidersMoveWithTheBodyAndRaysNameTheChildHit) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    Node& node = MakeNode(t.scene(), "Dumbbell", {0.0f, 5.0f, 0.0f});
    auto& body = node.AddComponent<RigidBody>();
    // Without gravity the body stays at y = 5, which the ray's expected hit height depends on.
    body.useGravity = false;
    Node& left = t.scene().CreateNode("Left", &node);
    left.SetLocalPosition({-1.0f, 0.0f, 0.0f});
    left.AddComponent<SphereCollider>().radius = 0.25f;
    Node& right = t.scene().CreateNode("Right", &node);
    right.SetLocalPosition({1.0f, 0.0f, 0.0f});
    auto& rightSphere = right.AddComponent<SphereCollider>();
    rightSphere.radius = 0.25f;
    EXPECT_EQ(rightSphere.attachedRigidbody(), &body);
    t.Step();
    body.SetVelocity({0.0f, 0.0f, 1.0f});
    t.StepSeconds(1.0f);
    EXPECT_NEAR(right.position().z, 1.0f, 1e-3f);
    // The ray starts above where the right sphere has moved to, so it hits only if the collider
    // went along with the body. The top of the sphere is at 5 + 0.25 = 5.25.
    auto hit = t.scene().System<engine::PhysicsWorld>().Raycast({1.0f, 10.0f, right.position().z}, {0.0f, -1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &rightSphere);
    EXPECT_NEAR(hit->point.y, 5.25f, 1e-3f);
}

TEST(Collider, StaticCollidersStandStillAndStopBodies) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    Node& wall = MakeNode(t.scene(), "Wall", {2.0f, 0.0f, 0.0f}, "StageBounds");
    wall.AddComponent<BoxCollider>().size = {0.2f, 4.0f, 4.0f};
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 0.0f, 0.0f}, 0.25f);
    ball.useGravity = false;
    t.Step();
    ball.SetVelocity({3.0f, 0.0f, 0.0f});
    t.StepSeconds(1.0f);
    EXPECT_EQ(wall.position(), Vec3(2.0f, 0.0f, 0.0f));
    // The wall's near face is at 2 - 0.1 = 1.9, so the ball's centre must stop by 1.9 - 0.25 =
    // 1.65, with 0.02 allowed for overlap. Unhindered, it would reach 3 in this second.
    EXPECT_LT(ball.position().x, 2.0f - 0.1f - 0.25f + 0.02f);
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->attachedRigidbody(), &ball);
    EXPECT_EQ(wall.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST(Collider, RaysSeeTheGameChangingCollidersTheirNodesAndTheirParentsAtOnce) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    engine::PhysicsWorld& world = t.scene().System<engine::PhysicsWorld>();
    Node& stand = MakeNode(t.scene(), "Stand", {0.0f, 0.0f, 0.0f});
    Node& wall = MakeNode(t.scene(), "Wall", {3.0f, 0.0f, 0.0f}, "Default", &stand);
    auto& wallBox = wall.AddComponent<BoxCollider>();
    Node& crate = MakeNode(t.scene(), "Crate", {0.0f, 0.0f, 6.0f});
    crate.AddComponent<RigidBody>().isKinematic = true;
    Node& side = MakeNode(t.scene(), "Side", {0.0f, 0.0f, 0.0f}, "Default", &crate);
    auto& sideBox = side.AddComponent<BoxCollider>();
    struct Change {
        const char* what;
        std::function<void()> apply;
        Vec3 from;
        float distance;  // along +x from `from`
    };
    const Vec3 origin(0.0f), behind(-5.0f, 0.0f, 0.0f), crateSide(-5.0f, 0.0f, 6.0f);
    // The changes add up, so the order of the rows matters. The static box's near face starts at 3
    // - 0.5 = 2.5; size 2 brings it to 2, and centre -0.5 to 1.5. Scale 1.5 puts the centre at 3 -
    // 0.75 = 2.25 with a half width of 1.5, so the face is at 0.75. The stand's move adds 1. Its
    // half turn leaves the box spanning -2.75 to 0.25, which is 2.25 from a ray starting at -5.
    const Change changes[] = {
        {"as built", [] {}, origin, 2.5f},
        {"static size", [&] { wallBox.size = {2.0f, 1.0f, 1.0f}; }, origin, 2.0f},
        {"static centre", [&] { wallBox.center = {-0.5f, 0.0f, 0.0f}; }, origin, 1.5f},
        {"static node's scale", [&] { wall.SetLocalScale({1.5f, 1.0f, 1.0f}); }, origin, 0.75f},
        {"static node's parent moved", [&] { stand.SetLocalPosition({1.0f, 0.0f, 0.0f}); }, origin, 1.75f},
        {"static node's parent turned", [&] { stand.SetLocalRotation(glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0))); },
         behind, 2.25f},
        {"body collider as built", [] {}, crateSide, 4.5f},
        {"body collider's centre", [&] { sideBox.center = {-1.0f, 0.0f, 0.0f}; }, crateSide, 3.5f},
        {"body collider's node moved", [&] { side.SetLocalPosition({0.5f, 0.0f, 0.0f}); }, crateSide, 4.0f},
        {"body's scale", [&] { crate.SetLocalScale({2.0f, 1.0f, 1.0f}); }, crateSide, 3.0f},
    };
    // No step runs between a change and its ray, so the query itself has to see the new state. In
    // the last row the crate's scale of 2 puts the side node at 1, its box centre at 1 - 2 = -1
    // and the near face at -2, which is 3 from the ray's start at -5.
    for (const Change& c : changes) {
        c.apply();
        auto hit = world.Raycast(c.from, {1.0f, 0.0f, 0.0f}, 20.0f);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
    }
}

TEST(Collider, ATriggerNeverPushes) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    BoxCollider& floor = MakeFloor(t.scene());
    floor.isTrigger = true;
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 1.0f, 0.0f});
    t.StepSeconds(1.0f);
    // In one second of free fall the ball drops about 4.9, to near -3.9; a solid floor would have
    // stopped it above 0.
    EXPECT_LT(ball.position().y, -2.0f);
}

TEST(Collider, ShapesFollowChangesToTheirFieldsAndToTheNodesScale) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    MakeFloor(t.scene());
    RigidBody& ball = MakeBall(t.scene(), "Ball", {0.0f, 0.5f, 0.0f});
    t.StepSeconds(0.5f);
    ASSERT_NEAR(ball.position().y, 0.5f, 0.02f);
    // The ball now reaches 0.5 into the floor, and the solver has to push it up until its centre
    // is at the new radius.
    ball.GetComponent<SphereCollider>()->radius = 1.0f;
    t.StepSeconds(1.0f);
    EXPECT_NEAR(ball.position().y, 1.0f, 0.02f);
    // The radius is still 1, so half the scale makes it 1 * 0.5 = 0.5 and the ball drops back to
    // its first height.
    ball.node().SetLocalScale(Vec3(0.5f));
    t.StepSeconds(1.0f);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
}

TEST(Collider, AColliderMovedUnderABodyBecomesPartOfItsShape) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    MakeFloor(t.scene());
    Node& crate = MakeNode(t.scene(), "Crate", {0.0f, 0.5f, 0.0f});
    crate.AddComponent<RigidBody>();
    crate.AddComponent<BoxCollider>();
    Node& leg = MakeNode(t.scene(), "Base", {3.0f, 0.5f, 0.0f});
    // With no body above it, this box starts as a static collider, and has to change sides when
    // its node gets a new parent.
    leg.AddComponent<BoxCollider>();
    t.StepSeconds(0.5f);
    ASSERT_NEAR(crate.position().y, 0.5f, 0.02f);
    leg.SetParent(&crate, false);
    leg.SetLocalPosition({0.0f, -1.0f, 0.0f});
    // At its old height the crate would have the base sunk in the floor, from -1 to 0. From y = 3
    // the base's underside is at 3 - 1 - 0.5 = 1.5, so the whole shape falls freely and the crate
    // ends at 1.5.
    crate.SetPosition({0.0f, 3.0f, 0.0f});
    t.StepSeconds(1.5f);
    EXPECT_EQ(leg.GetComponent<BoxCollider>()->attachedRigidbody(), crate.GetComponent<RigidBody>());
    EXPECT_NEAR(crate.position().y, 1.5f, 0.03f) << "the crate stands on its new base";
    EXPECT_NEAR(crate.position().x, 0.0f, 0.03f);
}

TEST(Collider, ACollidersRemovalTakesItOutOfItsBodysShape) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    MakeFloor(t.scene());
    Node& node = MakeNode(t.scene(), "Stack", {0.0f, 0.5f, 0.0f});
    node.AddComponent<RigidBody>();
    node.AddComponent<SphereCollider>().radius = 0.5f;
    Node& lower = t.scene().CreateNode("Lower", &node);
    lower.SetLocalPosition({0.0f, -0.25f, 0.0f});
    lower.AddComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};  // reaches 0.25 lower than the sphere
    t.StepSeconds(1.0f);
    // The box's underside is 0.25 + 0.5 = 0.75 below the node, so the body is pushed up from its
    // start at 0.5. This also proves that the child counted before it is removed.
    ASSERT_NEAR(node.position().y, 0.75f, 0.02f);
    t.scene().Destroy(lower);
    t.StepSeconds(1.0f);
    EXPECT_NEAR(node.position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace wirecity::testing
