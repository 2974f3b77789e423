/*
 * Loads the cable templates, the path layout and the stage boards, and measures their nodes,
 * sockets and moves instead of playing them. The first test checks how a chain is put together,
 * the second how CableLayout spreads it over a path, and the third walks a solution move by move.
 * RestLength gives the length a cable can span, and WhereItIsPlugged gives a socket's place after
 * sliders have stopped. Within a board the moves must be read in order, because a stopped slider
 * shifts the sockets that ride on it for the moves that follow.
 */
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/cables/cable_layout.h"
#include "game/cables/cable_tip_auto_attach_on_start.h"
#include "game/colors/electro_color_hard_connector.h"
#include "game/levels/segment_solver.h"
#include "game/flow/stages_set.h"
#include "game/levels/segment_solution.h"
#include "game/obstacles/powered_obstacle_moving.h"
#include "tests/game/cables/cable_test_support.h"

namespace wirecity {
namespace {

using testing::CableScene;

// CableScene::Cable appends these to "prefabs/cables/cable_", so a name added here needs a
// template with that ending.
const char* const kLengths[] = {"micro", "tiny", "short", "medium", "long"};

// Where a socket stands once the sliders stopped by earlier moves rest at their marks.
engine::Vec3 WhereItIsPlugged(const AttachementPoint& socket, const std::vector<std::pair<PoweredObstacleMoving*, float>>& stops) {
    engine::Vec3 at = socket.GetConnectPosition();
    for (const auto& [slider, stopAt] : stops) {
        const engine::Node* moving = slider->movingTransform;
        // Climbs from the socket to the root, so a slider counts only if the socket is its moving
        // node or hangs below it. Other sliders leave the position alone.
        for (const engine::Node* n = &socket.node(); n; n = n->parent()) {
            if (n != moving) continue;
            // The mark is a local x, so the shift runs along the parent's x axis. The zero as
            // fourth component drops the parent's translation but keeps its rotation and scale.
            // With an unturned, unscaled parent, a slider now at 0.5 with its mark at 2.0 moves
            // the socket by 1.5 along world x.
            const engine::Vec3 axis = moving->parent() ? engine::Vec3(moving->parent()->localToWorld() *
                                                                      engine::Vec4(1.0f, 0.0f, 0.0f, 0.0f))
                                                       : engine::Vec3(1.0f, 0.0f, 0.0f);
            at += axis * (stopAt - moving->localPosition().x);
        }
    }
    return at;
}

// Adds up the straight gaps between neighbouring joints as they stand now, so it is the rest
// length only while nothing has pulled on the chain. Fewer than two joints give 0.
float RestLength(const CableView& cable) {
    float length = 0.0f;
    const auto& nodes = cable.GetCableJointsTransforms();
    for (size_t i = 1; i < nodes.size(); ++i) length += glm::length(nodes[i]->position() - nodes[i - 1]->position());
    return length;
}

TEST(CableContent, EveryLengthIsAChainWithATipAtEachEndATubeAlongItAndRoomToStretch) {
    CableScene t;
    for (const char* length : kLengths) {
        CableView& cable = t.Cable(length, nullptr, engine::Vec3(0.0f));
        const auto& bodies = cable.cableJoints();
        // These two stop the test on failure, because front() and back() below need filled lists.
        ASSERT_GE(bodies.size(), 4u) << length;
        ASSERT_EQ(cable.tips().size(), 2u) << length;
        EXPECT_EQ(&bodies.front()->node(), &CableScene::TipStart(cable).node()) << length;
        EXPECT_EQ(&bodies.back()->node(), &CableScene::TipEnd(cable).node()) << length;
        for (size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_NE(bodies[i]->node().GetComponent<engine::SphereCollider>(), nullptr) << length << " " << i;
            auto* joint = bodies[i]->node().GetComponent<engine::ChainJoint>();
            // The last body has no neighbour to hold, so a chain of n bodies is checked for n - 1
            // links.
            if (i + 1 < bodies.size()) {
                ASSERT_NE(joint, nullptr) << length << " " << i;
                EXPECT_EQ(joint->connectedBody, bodies[i + 1]) << length << " " << i;
            }
        }
        ASSERT_NE(cable.meshRenderer(), nullptr) << length;
        // One bone per body, in the same order; the size is asserted first because the next loop
        // indexes both lists together.
        ASSERT_EQ(cable.meshRenderer()->bones.size(), bodies.size()) << length;
        for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(cable.meshRenderer()->bones[i], &bodies[i]->node());
        EXPECT_NE(cable.GetComponent<ElectroColorHardConnector>(), nullptr) << length;
        for (CableTipView* tip : cable.tips()) {
            ASSERT_NE(tip->attachementPoint, nullptr) << length;
            EXPECT_TRUE(tip->attachementPoint->IsMale()) << length;
            EXPECT_NE(tip->attachementPoint->assosiatedConnector, nullptr) << length;
        }
        t.Step();
        // The game's own limit leaves a drag room to pull the chain taut without popping out.
        EXPECT_GT(cable.maxStretchDistance() * cable.stretchiness, RestLength(cable) * 1.3f) << length;
    }
}

TEST(CableContent, TheLayoutLaysTheChainAlongItsPathKeepingItsSpacing) {
    CableScene t;
    engine::Node& root = t.scene().CreateNode("Segment");
    // A reference cable from the same template as the ones laid below, so its length and spacing
    // are what they must keep.
    const float rest = RestLength(t.Cable("short", &root, engine::Vec3(0.0f)));

    struct Case {
        std::vector<engine::Vec3> points;
        float sag;
        bool fit;
        engine::Vec3 lastNear;  // where the last node ends
    };
    // The first path is longer than the chain, which must stop after its own length, at z = -rest.
    // The second turns a right angle and leaves the end unchecked. The third fits the sag, so the
    // chain must reach the last point, 2 units away, with its slack below the path.
    const Case cases[] = {
        {{{1.0f, 0.3f, 0.0f}, {1.0f, 0.3f, -10.0f}}, 0.0f, false, {1.0f, 0.3f, -rest}},
        {{{1.0f, 0.3f, 0.0f}, {1.0f, 0.3f, -1.0f}, {6.0f, 0.3f, -1.0f}}, 0.0f, false, engine::Vec3(0.0f)},
        {{{1.0f, 0.3f, 0.0f}, {3.0f, 0.3f, 0.0f}}, 0.0f, true, {3.0f, 0.3f, 0.0f}},
    };
    for (const Case& c : cases) {
        // A fresh chain laid again by its component, as when a segment's override gives the path.
        engine::Node& instance = t.scene().Instantiate("prefabs/cables/cable_short", &root, engine::Vec3(0.0f));
        auto& layout = *instance.GetComponent<CableLayout>();
        // The fields go in before Awake, which is called by hand to lay the chain again from them.
        layout.points = c.points;
        layout.sag = c.sag;
        layout.fitSag = c.fit;
        layout.Awake();
        auto& laid = *instance.GetComponent<CableView>();
        const auto& nodes = laid.GetCableJointsTransforms();
        // Compares straight-line gaps, not length along the path. At the right angle the two
        // differ: nodes half a spacing before and after the corner would be only about 0.71 of a
        // spacing apart.
        for (size_t i = 1; i < nodes.size(); ++i) {
            EXPECT_NEAR(glm::length(nodes[i]->position() - nodes[i - 1]->position()), rest / float(nodes.size() - 1), 1e-3f);
        }
        EXPECT_NEAR(glm::length(nodes.front()->position() - c.points.front()), 0.0f, 1e-4f);
        // A zero vector marks a case without an expected end. The exact comparison works because
        // the case holds that same literal value.
        if (c.lastNear != engine::Vec3(0.0f)) {
            EXPECT_NEAR(glm::length(nodes.back()->position() - c.lastNear), 0.0f, 0.05f);
        }
        for (const auto* n : nodes) {
            if (c.fit) EXPECT_LT(n->position().y, 0.3f + 1e-3f) << "it hangs";
            else EXPECT_NEAR(n->position().y, 0.3f, 1e-3f) << "on the path";
        }
        // The first tip's plug points back out of the chain, the last one's along it.
        const engine::Vec3 outFirst = glm::normalize(nodes.front()->position() - nodes[1]->position());
        // A dot product above 0.99 allows the plug to be about 8 degrees off the line of its last
        // link.
        EXPECT_GT(glm::dot(nodes.front()->forward(), outFirst), 0.99f);
        const engine::Vec3 outLast = glm::normalize(nodes.back()->position() - nodes[nodes.size() - 2]->position());
        EXPECT_GT(glm::dot(nodes.back()->forward(), outLast), 0.99f);
        t.scene().Destroy(instance);
        t.Step();
    }
}

// Every board that the stage sets name: its colliders, sockets and recorded solution.
TEST(CableContent, EveryStageBoardHasItsCollidersSocketsAndASolutionWithinReach) {
    CableScene t;
    // A set, so a board named by several stages is checked once.
    std::set<std::string> paths;
    for (const char* set : {"stages/sets/control", "stages/sets/funnel_b"}) {
        for (const StageConfig* stage : t.resources().Load<StagesSet>(set).stages) {
            paths.insert(stage->segmentPaths.begin(), stage->segmentPaths.end());
        }
    }
    // Without this, stage sets that name no boards would let the loop below pass without checking
    // anything.
    ASSERT_GE(paths.size(), 4u);
    for (const std::string& path : paths) {
        engine::Node& root = t.Instantiate(path);
        std::set<std::string> layers;
        for (engine::Collider* c : root.GetComponentsInChildren<engine::Collider>(true)) {
            layers.insert(std::string(engine::Layers::NameOf(c->node().layer())));
        }
        for (const char* layer : {"StageFloor", "Ground", "StageBounds"}) EXPECT_TRUE(layers.count(layer)) << path << " " << layer;

        for (AttachementPoint* point : root.GetComponentsInChildren<AttachementPoint>(true)) {
            EXPECT_NE(point->assosiatedConnector, nullptr) << path << " " << point->node().Path();
            EXPECT_NE(point->GetAssosiatedRigidbody(), nullptr) << path << " " << point->node().Path();
        }
        // The recorded solution, or the solver's where none is recorded.
        std::vector<SolutionMove> moves;
        if (auto* solution = root.GetComponent<SegmentSolution>()) moves = solution->moves;
        if (moves.empty()) moves = SegmentSolver(t.cableConfig, *t.colors).Solve(root).moves;
        ASSERT_FALSE(moves.empty()) << path;
        // Both lists start empty for each board and grow with its moves.
        std::set<const AttachementPoint*> taken;
        std::vector<std::pair<PoweredObstacleMoving*, float>> stops;
        for (const SolutionMove& move : moves) {
            ASSERT_NE(move.tip, nullptr) << path;
            ASSERT_NE(move.socket, nullptr) << path;
            // A tip taken out of a switching source and put back waits there for a colour.
            auto* start = move.tip->GetComponent<CableTipAutoAttachOnStart>();
            if (start && start->targetPoint == move.socket) {
                EXPECT_NE(move.waitForSource, nullptr) << path;
                continue;
            }
            EXPECT_NE(move.tip->attachementPoint->IsMale(), move.socket->IsMale()) << path;
            // Recorded before the reach is measured, so a slider stopped by this very move already
            // stands at its mark in that measurement.
            if (move.stopSlider) stops.push_back({move.stopSlider, move.stopAt});
            // A tip that only runs a slider comes out again, so its socket is free once more.
            const auto later = moves.begin() + (&move - moves.data()) + 1;
            const bool runsOnly =
                std::any_of(later, moves.end(), [&](const SolutionMove& next) { return next.tip == move.tip; });
            // The insert runs only for a tip's last move. If tip A goes to socket 1, B to 2 and A
            // then to 3, socket 1 is never recorded and another tip may end there.
            EXPECT_TRUE(runsOnly || taken.insert(move.socket).second) << path << ": a socket taken twice";
            // A wait needs both a source and a colour, so either both are set or neither is.
            EXPECT_EQ(move.waitForSource == nullptr, move.waitForColor == nullptr) << path;
            // The other end of the cable starts plugged; the socket must be within the cable's length.
            CableView& cable = *move.tip->cable();
            CableTipView* other = cable.tips().front() == move.tip ? cable.tips().back() : cable.tips().front();
            auto* plug = other->GetComponent<CableTipAutoAttachOnStart>();
            // Stops here on failure because the next line reads the target point.
            ASSERT_TRUE(plug && plug->targetPoint) << path << " " << cable.node().Path();
            // A tenth of the length is kept as slack: a cable 4 units long must have its ends less
            // than 3.6 apart.
            const float reach = glm::length(plug->targetPoint->GetConnectPosition() - WhereItIsPlugged(*move.socket, stops));
            EXPECT_LT(reach, RestLength(cable) * 0.9f) << path << " " << cable.node().Path() << " to "
                                                       << move.socket->node().Path();
        }
        t.scene().Destroy(root);
        t.Step();
    }
}

}  // namespace
}  // namespace wirecity
