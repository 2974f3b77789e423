/*
 * Lays cut cable pieces along given input points and checks their node positions, fall, material
 * and direction; a last test covers the controller that watches several cables in a group. Points
 * makes the input nodes, Piece creates a fresh piece from the prefab, and SetUp does the laying,
 * so most checks can follow it directly without stepping the scene. Steps are needed just where
 * sinking over time is measured.
 */
#include "game/cables/damaged_cable.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/cables/multi_cable_overstretch_controller.h"
#include "tests/game/cables/cable_test_support.h"

namespace wirecity {
namespace {

using testing::CableScene;

constexpr const char* kPiece = "prefabs/obstacles/damaged_cable_0";  // ten nodes

// Input points along a polyline, each turned by yaw degrees about y.
std::vector<engine::Node*> Points(CableScene& t, const std::vector<engine::Vec3>& at, float yaw = 0.0f) {
    std::vector<engine::Node*> points;
    for (const engine::Vec3& p : at) {
        engine::Node& node = t.scene().CreateNode("Input" + std::to_string(points.size()));
        node.SetPositionAndRotation(p, engine::QuatFromEulerDegrees({0.0f, yaw, 0.0f}));
        points.push_back(&node);
    }
    return points;
}

// The prefab must carry DamagedCable on its root node, since the result is dereferenced without a
// check.
DamagedCable& Piece(CableScene& t) { return *t.Instantiate(kPiece).GetComponent<DamagedCable>(); }

// Nodes are spread evenly by point index, not by distance. With ten nodes on three points, node 4
// is at x = 0.889 on the first leg and node 5 at x = 1.111, which is 0.222 along x on the second,
// so spacing is twice as wide there.
TEST(DamagedCable, LaysItsNodesEvenlyAlongTheInputPointsFromTheFirstToExactlyTheLast) {
    CableScene t;
    DamagedCable& piece = Piece(t);
    const auto points = Points(t, {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 1.0f}});
    piece.SetUp(points, false, nullptr);
    ASSERT_EQ(piece.jointTransforms.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        // Node i at x = 2i/9 along the points: the first leg is one long, the second two.
        const float x = 2.0f * float(i) / 9.0f;
        const engine::Vec3 expected =
            x <= 1.0f ? engine::Vec3(0.0f, 1.0f, x) : engine::Vec3(2.0f * (x - 1.0f), 1.0f, 1.0f);
        EXPECT_NEAR(glm::length(piece.jointTransforms[i]->position() - expected), 0.0f, 1e-4f) << i;
    }
    // The last node is compared exactly, with no tolerance: it must take the last point's position
    // and not a rounded interpolation.
    EXPECT_EQ(piece.jointTransforms.back()->position(), points.back()->position());
}

TEST(DamagedCable, ShortPiecesLieFlatAndSinkToTheFloorLongOnesFallUnderPhysics) {
    // Seven points is the longest short piece and eight the shortest long one, so both sides of
    // the boundary are covered.
    for (size_t count : {size_t(2), size_t(7), size_t(8)}) {
        CableScene t;
        DamagedCable& piece = Piece(t);
        std::vector<engine::Vec3> at;
        // The points climb by 0.1 each, so a piece that simply followed them would be tilted; the
        // level check below depends on this slope.
        for (size_t i = 0; i < count; ++i) at.push_back({0.0f, 1.0f + 0.1f * float(i), 0.3f * float(i)});
        piece.SetUp(Points(t, at), false, nullptr);
        const bool shortPiece = count <= 7;
        EXPECT_EQ(piece.overridePhysics(), shortPiece) << count;
        auto* body = piece.jointTransforms[3]->GetComponent<engine::RigidBody>();
        EXPECT_EQ(body->isKinematic, shortPiece);
        if (!shortPiece) continue;
        EXPECT_NEAR((piece.jointTransforms[3]->rotation() * engine::Vec3(0.0f, 0.0f, 1.0f)).y, 0.0f, 1e-4f) << "level";
        const float before = piece.jointTransforms[0]->position().y;
        t.Step(6);  // a tenth of a second
        // Sinking goes at one unit a second: six steps are 0.1 second and lower the node by 0.1.
        EXPECT_NEAR(piece.jointTransforms[0]->position().y, before - 0.1f, 1e-3f);
        // Four more seconds are ample, as the highest input point is at 1.6. Every node must then
        // stop exactly at the rest height and not pass it.
        t.Step(240);
        for (engine::Node* node : piece.jointTransforms) EXPECT_FLOAT_EQ(node->position().y, DamagedCable::kRestHeight);
    }
}

TEST(DamagedCable, ItsTextureScaleFollowsItsLengthAndItTakesTheGivenMaterial) {
    CableScene t;
    DamagedCable& piece = Piece(t);
    const engine::Material* black = t.colors->GetEmptyColor()->GetMaterialForCableSkin(0);
    piece.SetUp(Points(t, {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.5f}}), false, black);
    const engine::TextureSlot* texture = piece.meshRenderer()->sharedMaterial()->GetTexture("_MainTex");
    ASSERT_NE(texture, nullptr);
    // The points are 1.5 apart and the scale becomes 3, so the texture repeats twice per unit of
    // length; the y scale stays 1.
    EXPECT_NEAR(texture->scale.x, 3.0f, 1e-4f);
    EXPECT_EQ(texture->scale.y, 1.0f);
    EXPECT_EQ(piece.meshRenderer()->sharedMaterial()->GetColor("_Color"), black->GetColor("_Color"));
}

TEST(DamagedCable, TheInvertedPieceHasEveryNodeTurnedHalfRoundAndAOnePointPieceHidesItself) {
    CableScene t;
    DamagedCable& straight = Piece(t);
    DamagedCable& inverted = Piece(t);
    // The yaw of 30 degrees keeps the inputs off the axes, and the same points serve both pieces,
    // so inversion is the only difference.
    const auto points = Points(t, {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 3.0f}}, 30.0f);
    straight.SetUp(points, false, nullptr);
    inverted.SetUp(points, true, nullptr);
    for (size_t i = 0; i < straight.jointTransforms.size(); ++i) {
        const engine::Vec3 a = straight.jointTransforms[i]->forward();
        const engine::Vec3 b = inverted.jointTransforms[i]->forward();
        // A dot product of -1 between unit vectors means exactly opposite directions.
        EXPECT_NEAR(glm::dot(a, b), -1.0f, 1e-4f) << i;
    }
    // A cut at a cable's end leaves one point: nothing to lay a tube along.
    DamagedCable& stub = Piece(t);
    stub.SetUp({points.front()}, true, nullptr);
    EXPECT_FALSE(stub.node().activeSelf());
}

TEST(MultiCableOverstretchController, KnowsEachCableBelowItWithItsTipsAndLetsAnOverstretchPass) {
    CableScene t;
    engine::Node& group = t.scene().CreateNode("Group");
    CableView& a = t.Cable("short", &group, {0.0f, 0.2f, 0.0f});
    CableView& b = t.Cable("medium", &group, {2.0f, 0.2f, 0.0f});
    // The controller is added after the cables and queried without a step, so it has to collect
    // the cables below it as it is added.
    auto& controller = group.AddComponent<MultiCableOverstretchController>();
    ASSERT_EQ(controller.cablesViews().size(), 2u);
    EXPECT_EQ(controller.TipsOf(&a), a.tips());
    EXPECT_EQ(controller.TipsOf(&b), b.tips());
    // The handlers are the controller's one and one for each tip; a second subscription by either
    // would show here.
    EXPECT_EQ(a.Overstretched.handlerCount(), 1u + a.tips().size());
    a.Overstretched.Raise(&a);
    EXPECT_TRUE(a.node().activeSelf());
}

}  // namespace
}  // namespace wirecity
