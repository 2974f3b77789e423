// The wiring between boards and the sign: which box each short cable serves, which set of stage
// cables shows, and how the light travels after a finished board and a won stage.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "game/colors/electro_color_target.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skins_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/levels/autoplay.h"
#include "game/neons/neon_wire_path.h"
#include "game/neons/neons_config.h"
#include "game/neons/segment_neon_connector.h"
#include "game/neons/segment_target_to_neon_cable.h"
#include "game/neons/stage_neon_connection_cable_view.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

using testing::kFrame;

// Tests that build their wiring by hand call this before they create any component. Those that
// load the Main scene do without it.
void RegisterConfigs(TestScene& scene) {
    scene.scene().container().Register(scene.resources().Load<NeonsConfig>("configs/neons"));
    scene.scene().container().Register(scene.resources().Load<ElectroColorsConfig>("configs/electro_colors"));
    scene.scene().container().Register(scene.resources().Load<SegmentsConfig>("configs/segments"));
    scene.scene().container().Register(scene.resources().Load<SkinsConfig>("configs/skins"));
}

// A segment whose power boxes stand at the given x, each with its plug-in point.
SegmentView& MakeSegment(TestScene& scene, const std::string& name, std::initializer_list<std::pair<float, bool>> boxes) {
    engine::Node& root = scene.scene().CreateNode(name);
    int i = 0;
    for (const auto& [x, skip] : boxes) {
        engine::Node& box = scene.scene().CreateNode("Box" + std::to_string(i++), &root);
        box.SetPosition({x, 0.0f, 0.0f});
        engine::Node& point = scene.scene().CreateNode("NeonPoint", &box);
        // A C++17 lambda cannot capture a structured binding, so skip goes in as a copy of its
        // own.
        box.AddComponent<ElectroColorTarget>([&, skip = skip](ElectroColorTarget& t) {
            t.expectedColor = &scene.resources().Load<ElectroColorConfig>("colors/red");
            t.neonCableAttachementPoint = &point;
            t.skipAttachingToNeon = skip;
        });
    }
    // The view is added last, when all the boxes already hang below the root.
    return root.AddComponent<SegmentView>();
}

// Builds one short cable for each x given. Base and tip start at the same point, 5 units along z
// from the boxes of MakeSegment, so a tip that reaches its box must really have travelled.
SegmentNeonConnector& MakeConnector(TestScene& scene, engine::Node* parent, std::initializer_list<float> cableX) {
    engine::Node& node = scene.scene().CreateNode("Connector", parent);
    auto& connector = node.AddComponent<SegmentNeonConnector>();
    int i = 0;
    for (float x : cableX) {
        engine::Node& cable = scene.scene().CreateNode("Short" + std::to_string(i++), &node);
        engine::Node& base = scene.scene().CreateNode("Base", &cable);
        engine::Node& tip = scene.scene().CreateNode("Tip", &cable);
        base.SetPosition({x, 0.0f, 5.0f});
        tip.SetPosition({x, 0.0f, 5.0f});
        engine::Node& tube = scene.scene().CreateNode("Tube", &cable);
        // The tube has just two bones, the base and the free tip, so moving the tip stretches the
        // tube.
        tube.AddComponent<engine::SkinnedMeshRenderer>([&](engine::SkinnedMeshRenderer& r) { r.bones = {&base, &tip}; });
        cable.AddComponent<SegmentTargetToNeonCable>([&](SegmentTargetToNeonCable& c) {
            c.baseTip = &base;
            c.attachableTip = &tip;
        });
    }
    return connector;
}

TEST(SegmentNeonConnector, EachBoxInTurnTakesTheNearestFreeCableAndASkippedBoxTakesNone) {
    TestScene scene;
    RegisterConfigs(scene);
    // Box 0 is nearest cable 1; box 1 would be too, but it is taken: cables 0 and 2 are as far,
    // so the earlier one serves. Box 2 takes no cable and cable 2 stays put away.
    SegmentView& segment = MakeSegment(scene, "Segment0", {{1.1f, false}, {1.0f, false}, {1.9f, true}});
    SegmentNeonConnector& connector = MakeConnector(scene, nullptr, {0.0f, 1.0f, 2.0f});
    connector.AttachCablesToTargetsInSegment(&segment);
    const auto& cables = connector.cables();
    const auto& boxes = segment.GetTargetsInSegment();
    ASSERT_EQ(cables.size(), 3u);
    // Turn goes before distance: box 1 stands exactly at the x of cable 1, and box 0 is 0.1 off,
    // but box 0 comes first and takes it. Box 1 is then 1.0 from both cable 0 and cable 2.
    EXPECT_EQ(cables[1]->connectedPowerBox(), boxes[0]);
    EXPECT_EQ(cables[0]->connectedPowerBox(), boxes[1]);
    EXPECT_EQ(cables[2]->connectedPowerBox(), nullptr);
    EXPECT_FALSE(cables[2]->node().activeSelf());
    EXPECT_TRUE(cables[0]->node().activeSelf());
    EXPECT_EQ(cables[0]->cableRenderer()->DrawnMaterial(0)->GetFloat("_Distance"), 0.0f) << "plugged in dark";

    // The free tips glide to their boxes.
    scene.StepSeconds(3.0f);
    // The tip is compared with the box's plug-in point, not with the box itself.
    EXPECT_NEAR(glm::distance(cables[1]->attachableTip->position(), boxes[0]->neonCableAttachementPoint->position()), 0.0f, 1e-3f);
}

TEST(SegmentTargetToNeonCable, LightsFromTheBoxAtItsSpeedOnceLitAndNotBeforeItIsPluggedIn) {
    TestScene scene(testing::ContentFolder(), kFrame);
    RegisterConfigs(scene);
    SegmentView& segment = MakeSegment(scene, "Segment0", {{0.0f, false}});
    // Two cables for a single box: the one at x = 0 is plugged in and the one at x = 3 is left
    // spare.
    SegmentNeonConnector& connector = MakeConnector(scene, nullptr, {0.0f, 3.0f});
    connector.AttachCablesToTargetsInSegment(&segment);
    // Asking a spare cable to light is allowed and leaves it unlit. It comes before LitUpAllCables
    // so that the answer is this call's alone.
    connector.cables()[1]->LitUp();
    EXPECT_FALSE(connector.cables()[1]->litUp()) << "a spare cable has no box to light from";
    connector.LitUpAllCables();
    SegmentTargetToNeonCable& cable = *connector.cables()[0];
    ASSERT_TRUE(cable.litUp());
    scene.StepSeconds(1.0f);
    // 3 units after one second, so the light runs at 3 units a second. The material's _Distance
    // must carry the same number, since that is what gets drawn.
    EXPECT_FLOAT_EQ(cable.litUpDistance(), 3.0f);
    const engine::Material& m = *cable.cableRenderer()->DrawnMaterial(0);
    EXPECT_FLOAT_EQ(m.GetFloat("_Distance"), 3.0f);
    // The colour comes from the segment's output colour, through its material for neon cables.
    EXPECT_EQ(m.GetColor("_Color"), segment.GetOutputColor()->neonCable->GetColor("_Color"));
}

// Builds wiring for stages of one, two and three boards: set n holds n cables, each with its own
// connector of one short cable, a tube from that connector to an end point, and a view that knows
// the index of the segment it serves. Cable i stands at x = 12 * i, as do the boxes of the test
// that uses it.
struct Wiring {
    explicit Wiring(TestScene& scene) {
        engine::Node& root = scene.scene().CreateNode("NeonWiring");
        for (int count = 1; count <= 3; ++count) {
            engine::Node& setNode = scene.scene().CreateNode("Set" + std::to_string(count), &root);
            // All sets start hidden, so a set seen active later was switched on by the controller.
            setNode.SetActive(false);
            for (int i = 0; i < count; ++i) {
                engine::Node& cableNode = scene.scene().CreateNode("Cable" + std::to_string(i), &setNode);
                SegmentNeonConnector& connector = MakeConnector(scene, &cableNode, {float(i) * 12.0f});
                connector.node().SetPosition({float(i) * 12.0f, 0.0f, 1.0f});
                engine::Node& end = scene.scene().CreateNode("End", &cableNode);
                end.SetPosition({float(i) * 12.0f, 0.0f, 10.0f});  // 9 units from the bundle
                engine::Node& tube = scene.scene().CreateNode("Tube", &cableNode);
                auto& renderer = tube.AddComponent<engine::SkinnedMeshRenderer>([&](engine::SkinnedMeshRenderer& r) {
                    // The bones are the connector at z = 1 and the end at z = 10, which gives the
                    // tube its length of 9.
                    r.bones = {&connector.node(), &end};
                });
                auto& view = cableNode.AddComponent<StageNeonConnectionCableView>([&](StageNeonConnectionCableView& v) {
                    v.segmentIndex = i;
                    v.cableRenderer = &renderer;
                    v.EndPoint = &end;
                });
                cables[count - 1].push_back(&view);
            }
            // Components go on from the inside out: the cables' views first, then the set above
            // them, and the controller once all three sets exist. Each is added with its children
            // already in place.
            setNode.AddComponent<StageNeonConnectionCablesSet>();
            sets.push_back(&setNode);
        }
        root.AddComponent<StageNeonConnectionCablesController>();
    }
    // Both members are indexed by the size of the set less one: sets[2] is the set of three, and
    // cables[2][0] is its first cable.
    std::vector<engine::Node*> sets;
    std::vector<StageNeonConnectionCableView*> cables[3];
};

// The same run is made for a won and a lost stage. Only the long cable may differ between them, as
// the short cables answer to their own board being finished.
TEST(StageNeonConnectionCables, AStageShowsTheSetOfItsSizeAndOnlyItsCablesLightFromBundleToSignOnAWin) {
    for (const bool success : {true, false}) {
        TestScene scene(testing::ContentFolder(), kFrame);
        RegisterConfigs(scene);
        Wiring wiring(scene);
        std::vector<SegmentView*> segments;
        for (int i = 0; i < 3; ++i) segments.push_back(&MakeSegment(scene, "Segment" + std::to_string(i), {{float(i) * 12.0f, false}}));
        // Three segments are announced, so the set of three must show and the other two must stay
        // hidden.
        SegmentsController::SegmentsSpawned.Raise(segments);
        EXPECT_FALSE(wiring.sets[0]->activeSelf());
        EXPECT_FALSE(wiring.sets[1]->activeSelf());
        ASSERT_TRUE(wiring.sets[2]->activeSelf());
        // All three boards are started but only the first is finished, which lets the end of the
        // test tell its short cable from that of the second.
        for (int i = 0; i < 3; ++i) SegmentsController::SegmentStarted.Raise(segments[size_t(i)], i);
        SegmentsController::SegmentFinished.Raise(segments[0], 0);
        StagesController::StageFinished.Raise(0, success);
        StageNeonConnectionCableView& cable = *wiring.cables[2][0];
        // Lighting counts as begun from the moment the win is raised, before the wait has passed
        // and with the distance still at 0.
        EXPECT_EQ(cable.isLighting(), success);
        EXPECT_FALSE(wiring.cables[1][0]->isLighting()) << "a hidden set does not listen";
        // The wait is 1 to 2 s; the fill then takes 0.75 s to 9 + 1 units.
        scene.StepSeconds(1.0f - kFrame);
        EXPECT_EQ(cable.distance(), 0.0f);
        // Together with the step above this makes 2.75 s and one frame: the longest wait of 2 s,
        // the fill of 0.75 s, and a frame to spare. The first step stopped one frame short of the
        // shortest wait.
        scene.StepSeconds(1.75f + 2 * kFrame);
        EXPECT_FLOAT_EQ(cable.distance(), success ? 10.0f : 0.0f);
        EXPECT_FALSE(cable.isLighting());
        // This holds in the lost run as well, since the board itself was finished.
        EXPECT_TRUE(cable.neonConnector()->cables()[0]->litUp()) << "the finished board's short cables stay lit";
        EXPECT_FALSE(wiring.cables[2][1]->neonConnector()->cables()[0]->litUp());
    }
}

TEST(RoundedPath, KeepsItsEndsSpacesItsPointsEvenlyAndRoundsEachCornerInsideIt) {
    // Straight legs of 4, 3 and 2 units, 9 in all. With 40 points there are 39 gaps, so a step
    // comes to a little under 9 / 39 = 0.23, because the rounded corners shorten the way.
    const std::vector<engine::Vec3> corners{{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {4, 2, 3}};
    const std::vector<engine::Vec3> points = RoundedPath(corners, 0.6f, 40);
    ASSERT_EQ(points.size(), 40u);
    EXPECT_EQ(points.front(), corners.front());
    EXPECT_NEAR(glm::distance(points.back(), corners.back()), 0.0f, 1e-4f);
    const float step = glm::distance(points[0], points[1]);
    bool rounded = false;
    for (size_t i = 1; i < points.size(); ++i) {
        // The distance is measured straight from point to point, which across a curve is slightly
        // less than along it, hence a tolerance of 5 percent.
        EXPECT_NEAR(glm::distance(points[i - 1], points[i]), step, step * 0.05f) << i;
        const engine::Vec3& p = points[i];
        EXPECT_LE(p.x, 4.0f + 1e-4f) << "never past a corner";
        EXPECT_LE(p.z, 3.0f + 1e-4f) << "never past a corner";
        // The first leg has z = 0 and the second has x = 4, so a point with x below 3.99 and z
        // above 0.01 lies on neither and must belong to a curve between them.
        rounded = rounded || (p.x < 3.99f && p.z > 0.01f);
    }
    EXPECT_TRUE(rounded) << "the first corner is cut by a curve";
    // A path of one corner stays there.
    EXPECT_EQ(RoundedPath(std::vector<engine::Vec3>{{1, 2, 3}}, 0.6f, 3), std::vector<engine::Vec3>(3, engine::Vec3(1, 2, 3)));
}

// The part of a board that is played on: its floor, from the floor's underside up.
engine::Bounds PlayArea(const SegmentView& segment) {
    engine::Bounds floor;
    const auto layer = engine::Layers::IndexOf("StageFloor");
    for (engine::Renderer* renderer : segment.node().GetComponentsInChildren<engine::Renderer>(true)) {
        // Walls, boxes and anything else outside the floor's layer must not widen the area.
        if (renderer->node().layer() != layer) continue;
        // A renderer without a mesh to draw is passed over. The others are merged after their draw
        // matrix has placed them in the world.
        if (const engine::Mesh* mesh = renderer->DrawMesh()) floor.Encapsulate(mesh->bounds().Transformed(renderer->DrawMatrix()));
    }
    return floor;
}

// Height plays no part here, and a point exactly on the edge is not over the area.
bool Over(const engine::Bounds& area, const engine::Vec3& p) {
    return p.x > area.min.x && p.x < area.max.x && p.z > area.min.z && p.z < area.max.z;
}

// Where the wiring is drawn, it is neither on a board shown (under its floor it is hidden) nor,
// seen from the camera, in front of one.
TEST(NeonWiring, RunsOffEveryBoardAndOutOfItsSightThroughAWholeStageOnTallAndWideScreens) {
    // Stages 2 and 17 have two boards, 17 a box riding a slider, 18 and 19 boxes low on the board;
    // tall 9:19.5 and wide 16:9 windows.
    const struct {
        int stage;  // from 0
        const char* name;
        int width, height;
    } cases[] = {{1, "stage02", 540, 1170}, {16, "stage17", 1280, 720}, {17, "stage18", 540, 1170}, {18, "stage19", 1280, 720}};
    for (const auto& c : cases) {
        // Ten frames a second, at which autoplay wins too, keep the runs short.
        TestScene t(testing::ContentFolder(), 0.1f);
        // Stored before the scene is loaded, so that the load opens this stage. It counts from 0:
        // the value 1 opens stage 2.
        t.store().SetInt("Stage", c.stage);
        engine::Scene* current = nullptr;
        Autoplay autoplay(true, std::nullopt, [](int) {}, [&] { return current; });
        engine::Camera* camera = &t.LoadMainOnScreen(c.width, c.height);
        current = &t.scene();
        const std::string where = std::string(c.name) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height);
        size_t shortCablesSeen = 0;
        // Shared by both kinds of failure below: only the first five of a case are reported, as
        // one misplaced tube could fail for many vertices in every frame checked.
        int faults = 0;
        // Gathers the boards' areas and the tubes that are drawn, then tests every vertex of every
        // tube against every board. The camera's position is read anew each time because it moves.
        auto check = [&](int frame) {
            const engine::Vec3 eye = camera->node().position();
            std::vector<engine::Bounds> boards;
            for (SegmentView* segment : t.scene().root().GetComponentsInChildren<SegmentView>()) {
                boards.push_back(PlayArea(*segment));
            }
            std::vector<engine::SkinnedMeshRenderer*> tubes;
            for (auto* cable : t.scene().root().GetComponentsInChildren<SegmentTargetToNeonCable>()) {
                // A spare cable has no box, so there is no board to compare it with.
                if (!cable->connected) continue;
                auto* tube = static_cast<engine::SkinnedMeshRenderer*>(cable->cableRenderer());
                const bool boardShown = cable->connectedPowerBox()->node().activeInHierarchy();
                // The comparison works both ways: a cable must be drawn exactly when its box's
                // board is active.
                if (tube->node().activeInHierarchy() != boardShown && faults++ < 5) {
                    ADD_FAILURE() << where << ", frame " << frame << ": " << tube->node().Path()
                                  << (boardShown ? " is hidden with its board in play" : " is drawn beside a hidden board");
                }
                if (tube->node().activeInHierarchy()) tubes.push_back(tube);
            }
            shortCablesSeen = std::max(shortCablesSeen, tubes.size());
            for (auto* view : t.scene().root().GetComponentsInChildren<StageNeonConnectionCableView>()) {
                // The long cables join the list after the count above, which leaves
                // shortCablesSeen to the short ones alone.
                tubes.push_back(static_cast<engine::SkinnedMeshRenderer*>(view->cableRenderer));
            }
            for (engine::SkinnedMeshRenderer* tube : tubes) {
                for (const engine::Vertex& vertex : tube->DrawMesh()->vertices) {
                    // The vertices of a skinned tube are compared with the boards as they are,
                    // without the matrix that the floor's mesh needs in PlayArea.
                    const engine::Vec3& p = vertex.position;
                    for (const engine::Bounds& board : boards) {
                        // A point below the floor's underside is hidden by the floor and passes.
                        // For the sight line below, take an eye at height 10, a floor top at 0 and
                        // a point at height 2: the factor is 10 / 8 = 1.25, so the line is
                        // followed a quarter beyond the point to where it meets the floor. The two
                        // height conditions there keep the divisor above zero.
                        const bool onBoard = Over(board, p) && p.y > board.min.y;
                        // Above the floor's top, the point is seen where the sight line meets it.
                        const bool inFront = p.y > board.max.y && eye.y > p.y &&
                                             Over(board, eye + (p - eye) * ((eye.y - board.max.y) / (eye.y - p.y)));
                        if ((onBoard || inFront) && faults++ < 5) {
                            ADD_FAILURE() << where << ", frame " << frame << ": " << tube->node().Path() << " at ("
                                          << p.x << ", " << p.y << ", " << p.z << ") is "
                                          << (onBoard ? "on" : "seen over") << " the board from (" << eye.x << ", "
                                          << eye.y << ", " << eye.z << ")";
                        }
                    }
                }
            }
        };
        int frame = 0;
        // 1200 frames of 0.1 s, or 120 s of play at most.
        for (; frame < 10 * 120 && autoplay.stagesWon() == 0; ++frame) {
            autoplay.Tick(t.frameTime());
            t.Step();
            // Every third frame is enough to follow the movement, and it spares two thirds of the
            // vertex tests.
            if (frame % 3 == 0) check(frame);
        }
        ASSERT_EQ(autoplay.stagesWon(), 1) << where;
        // The glide to the sign and its sway.
        for (int i = 0; i < 10 * 6; ++i, ++frame) {
            // Autoplay is no longer ticked, so it cannot press on to the next stage during these 6
            // s.
            t.Step();
            if (i % 3 == 0) check(frame);
        }
        // Without this, a run in which no short cable was ever drawn would pass with nothing
        // checked.
        EXPECT_GT(shortCablesSeen, 0u) << where;
    }
    engine::Screen::Set(1080, 1920);
}

// Stage 10's second board has two boxes right of its middle (blue further back, red nearer the
// front) and one left of it.
TEST(NeonWiring, CablesAlongOneSideOfABoardKeepTheirOwnLanesTheOneFromFurthestBackNearestTheWall) {
    TestScene t;
    // Counted from 0, so 9 opens stage 10.
    t.store().SetInt("Stage", 9);
    t.scenes().LoadNow("Main");
    // Time for the tips to glide to their boxes, the same 3 s as in the connector test above.
    t.StepSeconds(3.0f);
    std::vector<SegmentView*> segments = t.scene().root().GetComponentsInChildren<SegmentView>();
    ASSERT_EQ(segments.size(), 2u);
    const engine::Bounds board = PlayArea(*segments[1]);
    // How far outside the board each cable's run along its side goes, by the colour of its box.
    std::map<std::string, float> outside;
    for (auto* cable : t.scene().root().GetComponentsInChildren<SegmentTargetToNeonCable>()) {
        // Keeps only the cables that serve the second board. Spare ones are dropped first because
        // they have no box to ask.
        if (!cable->connected || cable->connectedPowerBox()->GetComponentInParent<SegmentView>() != segments[1]) continue;
        // Starts at 0, which is what a cable that never leaves the board's width would keep.
        float furthest = 0.0f;
        for (const engine::Node* link : cable->links) {
            // One of the two differences is positive outside the board, whichever side it is: on a
            // board from -2 to 2, a link at x = 2.45 gives 0.45 and -4.45, and the larger one
            // counts.
            furthest = std::max({furthest, link->position().x - board.max.x, board.min.x - link->position().x});
        }
        outside[cable->connectedPowerBox()->node().name()] = furthest;
    }
    // The map is keyed by the box's name, so three entries mean three differently named boxes.
    ASSERT_EQ(outside.size(), 3u);
    // With these numbers blue is expected at 0.2 + 0.25 = 0.45 outside the board, red one lane
    // further at 0.57, and orange, alone on the other side, at 0.45 again.
    const float lane = 0.12f;
    const float wall = 0.2f, clearance = 0.25f;
    EXPECT_NEAR(outside["BoxBlue"], wall + clearance, 0.02f) << "next to the wall, outside it";
    EXPECT_NEAR(outside["BoxRed"] - outside["BoxBlue"], lane, 0.02f);
    EXPECT_NEAR(outside["BoxOrange"], outside["BoxBlue"], 0.02f) << "alone on its side";
}

}  // namespace
}  // namespace wirecity
