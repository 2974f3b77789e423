/*
 * Checks ray queries against a fixed row of colliders, and the layer matrix against falling balls.
 * The ray tests share a fixture that owns a headless scene; they cast straight after building or
 * editing nodes, with no physics step between, so the query itself has to see the current state.
 * The layer tests build their own scenes: one switches a pair of layers and steps for a second to
 * see where a ball ends up, the other only reads the matrix back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/scene/layers.h"
#include "tests/engine/physics/physics_test_helpers.h"

namespace wirecity::testing {
namespace {

using engine::BoxCollider;
using engine::Layers;
using engine::Node;
using engine::PhysicsWorld;
using engine::RaycastHit;
using engine::Vec3;

// Along +x from the origin: a trigger at 1, an obstacle box at 3, a ground box at 5, a ball
// body on the cables' layer at 7.
struct Range {
    // Must stay declared before world, whose initializer already asks this scene for its physics
    // system.
    PhysicsScene t{PhysicsScene::Content(), kStep};
    PhysicsWorld& world = t.scene().System<PhysicsWorld>();

    Range() {
        Box("Sensor", 1.0f, "Default").isTrigger = true;
        Box("Obstacle", 3.0f, "Obstacles");
        Box("Ground", 5.0f, "Ground");
        MakeBall(t.scene(), "Link", {7.0f, 0.0f, 0.0f}, 0.5f, "Cable").useGravity = false;
    }
    // The size is left at the collider's default, one metre a side, which the expected distances
    // rely on: a box centred at x = 3 is hit at 2.5.
    BoxCollider& Box(const std::string& name, float x, const char* layer) {
        Node& node = MakeNode(t.scene(), name, {x, 0.0f, 0.0f}, layer);
        return node.AddComponent<BoxCollider>();
    }
    // Turns a miss into a name too, so one comparison covers both hits and misses.
    std::string NameOf(const std::optional<RaycastHit>& hit) const {
        return hit ? hit->collider->node().name() : std::string("nothing");
    }
};

TEST(Raycast, FindsTheNearestSolidColliderOnTheLayersAsked) {
    struct Case {
        uint32_t mask;
        float length;
        const char* hit;
        float distance;
    };
    // Distances run to the near face, the centre less half a metre. The last two lengths lie on
    // either side of the obstacle's face at 2.5: 2.4 falls short and 2.6 reaches it.
    const Case cases[] = {
        {PhysicsWorld::kAllLayers, 100.0f, "Obstacle", 2.5f},
        {Layers::Mask({"Ground"}), 100.0f, "Ground", 4.5f},
        {Layers::Mask({"Ground", "Obstacles"}), 100.0f, "Obstacle", 2.5f},
        {Layers::Mask({"Cable"}), 100.0f, "Link", 6.5f},
        {Layers::Mask({"Default"}), 100.0f, "nothing", 0.0f},  // the trigger is never hit
        {Layers::Mask({"StageFloor"}), 100.0f, "nothing", 0.0f},
        {PhysicsWorld::kAllLayers, 2.4f, "nothing", 0.0f},
        {PhysicsWorld::kAllLayers, 2.6f, "Obstacle", 2.5f},
    };
    Range r;
    for (const Case& c : cases) {
        const auto hit = r.world.Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, c.length, c.mask);
        EXPECT_EQ(r.NameOf(hit), c.hit) << "mask " << c.mask << " length " << c.length;
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::distance(hit->point, Vec3(c.distance, 0.0f, 0.0f)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit->normal, Vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    }
}

TEST(Raycast, DirectionNeedNotBeUnitLengthAndNormalsFaceTheRay) {
    Range r;
    // The direction is four units long, yet length and distance stay in metres: from y = 10 to the
    // top face at 0.5 is 9.5. Measured in multiples of the direction it would read 2.375.
    const auto down = r.world.Raycast({3.0f, 10.0f, 0.2f}, {0.0f, -4.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(down);
    EXPECT_EQ(r.NameOf(down), "Obstacle");
    EXPECT_NEAR(down->point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(down->distance, 9.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(down->normal, Vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-4f);
    const auto slanted = r.world.Raycast({7.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 5.0f);
    ASSERT_TRUE(slanted);
    EXPECT_EQ(r.NameOf(slanted), "Link");
    EXPECT_NEAR(slanted->point.y, 0.5f, 1e-3f);
}

TEST(Raycast, BadQueriesFindNothing) {
    Range r;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The obstacle stands on the +x line, so a well-formed query would hit it; each query here has
    // one bad value, a zero or NaN direction or a zero, negative or NaN length.
    EXPECT_FALSE(r.world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f));
    EXPECT_FALSE(r.world.Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_FALSE(r.world.Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -5.0f));
    EXPECT_FALSE(r.world.Raycast({0.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}, 100.0f));
    EXPECT_FALSE(r.world.Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, nan));
}

TEST(Raycast, SeesCollidersAsTheGameLeftThemThisFrame) {
    Range r;
    Node& obstacle = *r.t.scene().Find("Obstacle");
    // The near face moves to 1.5 - 0.5 = 1.0, and the ray must find it there without a step having
    // run.
    obstacle.SetLocalPosition({1.5f, 0.0f, 0.0f});
    auto moved = r.world.Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f);
    EXPECT_EQ(r.NameOf(moved), "Obstacle");
    EXPECT_NEAR(moved->distance, 1.0f, 1e-4f);
    obstacle.SetActive(false);
    EXPECT_EQ(r.NameOf(r.world.Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f)), "Ground");
    obstacle.SetActive(true);
    obstacle.SetLayer(*Layers::IndexOf("StageBounds"));
    EXPECT_EQ(r.NameOf(r.world.Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, Layers::Mask({"StageBounds"}))),
              "Obstacle");
}

TEST(Layers, CollisionMatrixDecidesWhichBodiesMeet) {
    struct Case {
        const char* ballLayer;
        bool cableIgnoresFloor;
        bool restsOnFloor;
    };
    // The third case shows that a switch applies to one pair of layers only: CableTip still rests
    // on the floor while Cable ignores it.
    for (const Case& c : {Case{"Cable", false, true}, Case{"Cable", true, false}, Case{"CableTip", true, true}}) {
        PhysicsScene t(PhysicsScene::Content(), kStep);
        PhysicsWorld& world = t.scene().System<PhysicsWorld>();
        world.SetLayersCollide("Cable", "StageFloor", !c.cableIgnoresFloor);
        // Set as Cable and StageFloor but read the other way round, as the matrix is symmetric.
        EXPECT_EQ(world.LayersCollide(*Layers::IndexOf("StageFloor"), *Layers::IndexOf("Cable")), !c.cableIgnoresFloor);
        MakeFloor(t.scene(), 0.0f, "StageFloor");
        auto& ball = MakeBall(t.scene(), "Ball", {0.0f, 1.0f, 0.0f}, 0.5f, c.ballLayer);
        t.StepSeconds(1.0f);
        // A ball that is held rests with its centre near 0.5. One that is not falls about 5 m in
        // the second, to about y = -4, so 0.4 parts the two clearly.
        EXPECT_EQ(ball.position().y > 0.4f, c.restsOnFloor) << c.ballLayer << " " << c.cableIgnoresFloor;
    }
}

TEST(Layers, UnknownLayerNamesChangeNothing) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    PhysicsWorld& world = t.scene().System<PhysicsWorld>();
    // One name is known and one is not. The whole call must be ignored, so the loop below looks at
    // every pair and not just Cable's row.
    world.SetLayersCollide("Cable", "NoSuchLayer", false);
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) ASSERT_TRUE(world.LayersCollide(a, b));
    }
    EXPECT_TRUE(Layers::IndexOf("Default"));
    for (const char* name : {"Ground", "StageFloor", "StageBounds", "Obstacles", "Cable", "CableTip"}) {
        EXPECT_TRUE(Layers::IndexOf(name)) << name;
    }
}

}  // namespace
}  // namespace wirecity::testing
