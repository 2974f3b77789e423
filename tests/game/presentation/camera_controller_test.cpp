// The gameplay camera: the framing it heads for in each phase of a stage, how fast, and the tilt.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/floor_controller.h"
#include "tests/game/colors/power_test_support.h"
#include "tests/game/presentation/framing_test_support.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::kAspects;
using testing::LeastInside;
using testing::PowerScene;
using testing::TestScene;

// The scene owns everything the pointers here lead to, so a rig must not outlive its scene. Tests
// also write through config to change a setting the controller then uses.
struct CameraRig {
    explicit CameraRig(TestScene& scene, bool withSegment = true) {
        config = &scene.resources().Load<CameraConfig>("configs/camera");
        floor = &scene.resources().Load<FloorConfig>("configs/floor");
        // The configs go into the container before the controller is added, so that it finds them
        // there.
        scene.scene().container().Register(*config);
        scene.scene().container().Register(*floor);
        // A scene that already brings its own SegmentsConfig keeps it.
        if (!scene.scene().container().Resolve<SegmentsConfig>()) {
            scene.scene().container().Register(scene.resources().Load<SegmentsConfig>("configs/segments"));
        }
        engine::Node& node = scene.scene().CreateNode("MainCamera");
        camera = &node.AddComponent<engine::Camera>();
        controller = &node.AddComponent<CameraController>();
        // Tests that load real boards pass false and leave segment null; they raise the events
        // with the board's own SegmentView.
        if (!withSegment) return;
        // A bare segment without sockets or tips, which gives the framing nothing to fit. That is
        // why tests can expect the configured position exactly.
        segment = &scene.scene().CreateNode("Segment1").AddComponent<SegmentView>();
        segment->node().SetPosition({12.0f, 0.0f, 0.0f});
    }
    CameraConfig* config;
    FloorConfig* floor;
    engine::Camera* camera;
    CameraController* controller;
    SegmentView* segment = nullptr;
};

// The sockets and tips of a board, which must be seen to be played.
std::vector<engine::Vec3> SocketsAndTips(const engine::Node& root) {
    // World positions copied at the time of the call, so the board must be in its place first;
    // moving it afterwards leaves them stale.
    std::vector<engine::Vec3> points;
    for (const auto* p : root.GetComponentsInChildren<AttachementPoint>()) points.push_back(p->node().position());
    for (const auto* tip : root.GetComponentsInChildren<CableTipView>()) points.push_back(tip->node().position());
    return points;
}

// Degrees about x, y and z, to compare with the config's angles. glm takes the y angle from an
// arcsine, so it comes out between -90 and 90.
engine::Vec3 Euler(const engine::Quat& q) { return glm::degrees(glm::eulerAngles(q)); }

TEST(CameraController, KeepsTheSceneCameraUntilASegmentStartsThenJumpsToTheFirstAndGlidesToLaterOnes) {
    TestScene scene;
    CameraRig rig(scene);
    const engine::Vec3 placed = rig.camera->node().position();
    // Ten frames with a controller but no started segment must not pull the camera from where the
    // scene put it.
    scene.Step(10);
    EXPECT_EQ(rig.camera->node().position(), placed);
    SegmentsController::SegmentStarted.Raise(rig.segment, 0);
    EXPECT_EQ(rig.camera->node().position(), engine::Vec3(12, 0, 0) + rig.config->segment.position);
    rig.segment->node().SetPosition({24.0f, 0.0f, 0.0f});
    SegmentsController::SegmentStarted.Raise(rig.segment, 1);
    // No frame has run since the second event, so the camera still stands over the old place; a
    // later segment sets a target and leaves the moving to the frames.
    EXPECT_EQ(rig.camera->node().position().x, 12.0f);
}

TEST(CameraController, StandsOverTheFirstSegmentAtOnceLookingAlongTheFramingAndGlidesToTheNext) {
    TestScene scene;
    CameraRig rig(scene);
    engine::Node& second = scene.scene().CreateNode("Segment2");
    second.SetPosition({24.0f, 0.0f, 0.0f});
    auto& next = second.AddComponent<SegmentView>();
    SegmentsController::SegmentStarted.Raise(rig.segment, 0);
    // The configured angles applied to +z, the direction a camera looks in when it isn't turned.
    const engine::Vec3 forward = engine::QuatFromEulerDegrees(rig.config->segment.rotation) * engine::Vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(rig.camera->node().forward(), forward), 1.0f, 1e-4f);
    SegmentsController::SegmentStarted.Raise(&next, 1);
    scene.Step();
    EXPECT_GT(rig.camera->node().position().x, 12.5f);
    EXPECT_LT(rig.camera->node().position().x, 24.0f);
    scene.StepSeconds(2.0f);
    EXPECT_NEAR(rig.camera->node().position().x, 24.0f, 0.01f);
}

// The share of the way is speed times frame time, held at 1. At 4 a second a sixtieth covers 4/60
// of 12 units, or 0.8. Half a second would give 2, which without the limit would carry the camera
// 12 units past the board.
TEST(CameraController, EachFrameCoversSpeedTimesFrameTimeOfTheWayAndAHalfSecondFrameArrives) {
    struct Case {
        float frame;
        float covered;
    };
    for (const Case c : {Case{1.0f / 60.0f, 4.0f / 60.0f}, Case{0.5f, 1.0f}, Case{0.75f, 1.0f}}) {
        TestScene scene(testing::ContentFolder(), c.frame);
        CameraRig rig(scene);
        rig.config->segment.moveSpeed = 4.0f;
        SegmentsController::SegmentStarted.Raise(rig.segment, 0);
        // Taken after the jump to the first segment, so the difference below holds the glide of a
        // single frame.
        const engine::Vec3 from = rig.camera->node().position();
        rig.segment->node().SetPosition({24.0f, 0.0f, 0.0f});
        SegmentsController::SegmentStarted.Raise(rig.segment, 1);
        scene.Step();
        EXPECT_NEAR(rig.camera->node().position().x - from.x, 12.0f * c.covered, 1e-3f) << c.frame;
    }
}

TEST(CameraController, AFingerInACornerTiltsTheTargetByTheLargestPitchAndYaw) {
    struct Case {
        engine::Vec2 where;  // fraction of the screen from the bottom left
        engine::Vec3 tilt;
    };
    // Pitch runs against the finger's height and yaw with its sideways place: the bottom left
    // gives +2 and -2, the top right -2 and +2, the middle nothing.
    for (const Case& c : {Case{{0, 0}, {2, -2, 0}}, Case{{1, 1}, {-2, 2, 0}}, Case{{0.5f, 0.5f}, {0, 0, 0}}}) {
        TestScene scene;
        CameraRig rig(scene);
        SegmentsController::SegmentStarted.Raise(rig.segment, 0);
        engine::Input::InjectPointer(engine::PointerPhase::Began,
                                     {c.where.x * float(engine::Screen::width), c.where.y * float(engine::Screen::height)});
        scene.Step();
        const engine::Vec3 expected = rig.config->segment.rotation + c.tilt;
        // The target is read and not the node, which may still be turning towards it.
        const engine::Vec3 got = Euler(rig.controller->targetRotation());
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], expected[axis], 1e-3f) << axis;
        // Input is shared by the whole process, so the finger is lifted and the state cleared
        // before the next case or test. The checks above are EXPECTs, so this runs even when one
        // fails.
        engine::Input::InjectPointer(engine::PointerPhase::Ended, {0, 0});
        engine::Input::Reset();
    }
}

TEST(CameraController, AWinGoesToTheMenuThenTheSignAfterTheDelayAndLoadingCancelsAPendingMove) {
    for (const bool loadEarly : {false, true}) {
        // A sixty-fourth has an exact binary value, so 64 frames add up to one second without
        // rounding and the delay ends on a predictable frame.
        TestScene scene(testing::ContentFolder(), 1.0f / 64.0f);
        CameraRig rig(scene);
        SegmentsController::SegmentStarted.Raise(rig.segment, 0);
        StagesController::StageFinished.Raise(0, true);
        EXPECT_FALSE(rig.controller->useGameplayRotations());
        // The win changes the target at once, while the camera itself still has to travel.
        EXPECT_EQ(rig.controller->targetPosition(), rig.config->mainMenu.position);
        scene.StepSeconds(1.0f);
        // Comes halfway through the wait, so the move to the sign is still pending and must be
        // dropped.
        if (loadEarly) StagesController::LoadingMenuStarted.Raise();
        // Two seconds and one frame after the win the delay has run out, yet the sign's sway has
        // not begun, so its plain position can be compared exactly.
        scene.StepSeconds(1.0f + 1.0f / 64.0f);
        EXPECT_EQ(rig.controller->targetPosition(), loadEarly ? rig.config->mainMenu.position : rig.config->neon.position);
        scene.StepSeconds(2.0f);
        if (!loadEarly) {
            // Swaying: one second on the plain framing, then sideways along -x.
            EXPECT_LT(rig.controller->targetPosition().x, rig.config->neon.position.x);
        }
    }
}

TEST(CameraController, ALossStopsTheTiltAndStaysOnTheSegment) {
    TestScene scene;
    CameraRig rig(scene);
    SegmentsController::SegmentStarted.Raise(rig.segment, 0);
    const engine::Vec3 target = rig.controller->targetPosition();
    StagesController::StageFinished.Raise(0, false);
    // Longer than the wait after a win in the test above, so a move to the sign scheduled by
    // mistake would have changed the target by now.
    scene.StepSeconds(3.0f);
    EXPECT_FALSE(rig.controller->useGameplayRotations());
    EXPECT_FALSE(rig.controller->neonDisplayScheduled());
    EXPECT_EQ(rig.controller->targetPosition(), target);
}

TEST(CameraController, TheBackgroundTakesTheStagesColourRoundTheList) {
    TestScene scene;
    CameraRig rig(scene);
    // The index below is worked out for three colours; with another count it would be wrong, so
    // the test stops here.
    ASSERT_EQ(rig.floor->cameraColors.size(), 3u);
    // Stage 5 in a list of three wraps round to 5 % 3 = 2.
    StagesController::RequestStageSpawn.Raise(5, nullptr);
    EXPECT_EQ(rig.camera->backgroundColor, rig.floor->cameraColors[2]);
}

TEST(CameraController, NarrowerScreensThanTheReferenceWidenTheFieldOfViewAndWiderOnesKeepIt) {
    EXPECT_FLOAT_EQ(CameraController::FitFieldOfView(60.0f, 1080.0f / 1920.0f), 60.0f);
    EXPECT_FLOAT_EQ(CameraController::FitFieldOfView(60.0f, 16.0f / 9.0f), 60.0f);
    // The aspect falls from 0.5625 to about 0.4615, so the tangent of the half-angle grows by
    // 1.21875 from 0.577 to 0.704, a field of about 70.3 degrees.
    const float tall = CameraController::FitFieldOfView(60.0f, 9.0f / 19.5f);
    // The horizontal half-angle stays what the reference screen shows.
    EXPECT_NEAR(std::tan(glm::radians(tall) / 2) * 9.0f / 19.5f, std::tan(glm::radians(30.0f)) * 1080.0f / 1920.0f, 1e-5f);
}

// The boards that once reached past a portrait window, and their neighbours: played, and seen from
// the menu after a win.
TEST(CameraController, EveryTipAndSocketOfTheWidestBoardsIsInViewOnEveryWindowShape) {
    const char* segments[] = {"segments/stage02_b", "segments/stage03_b", "segments/stage09_b", "segments/stage10_b",
                              "segments/stage11_b", "segments/stage12_a", "segments/stage12_b", "segments/stage01_a"};
    for (const char* path : segments) {
        for (const float aspect : kAspects) {
            PowerScene t;
            CameraRig rig(t, false);
            // Set before the event, because the first framing is fitted to the window shape while
            // the event is raised.
            rig.camera->SetAspect(aspect);
            engine::Node& root = t.Instantiate(path);
            root.SetPosition({12.0f, 0.0f, 0.0f});
            t.Step();
            SegmentsController::SegmentStarted.Raise(root.GetComponent<SegmentView>(), 0);
            const std::vector<engine::Vec3> points = SocketsAndTips(root);
            ASSERT_FALSE(points.empty()) << path;
            EXPECT_GT(LeastInside(*rig.camera, points, rig.config->boardMargins), 0.0f) << path << " at " << aspect;
            // A won stage heads for the menu framing, which must hold the same board inside the
            // same margins.
            StagesController::StageFinished.Raise(0, true);
            // Puts the camera on its target at once, so the check measures the menu framing and
            // not a point on the way there.
            rig.controller->TeleportCameraToTarget();
            EXPECT_GT(LeastInside(*rig.camera, points, rig.config->boardMargins), 0.0f)
                << "menu: " << path << " at " << aspect;
        }
    }
}

TEST(CameraController, AWindowThatChangesShapeWhilePlayingKeepsTheWholeBoardInView) {
    PowerScene t;
    CameraRig rig(t, false);
    rig.camera->SetAspect(16.0f / 9.0f);
    engine::Node& root = t.Instantiate("segments/stage12_b");
    t.Step();
    SegmentsController::SegmentStarted.Raise(root.GetComponent<SegmentView>(), 0);
    const std::vector<engine::Vec3> points = SocketsAndTips(root);
    rig.camera->SetAspect(9.0f / 19.5f);
    // Proves that the old framing really fails in the new shape; otherwise the last check would
    // pass without the controller doing anything.
    EXPECT_LT(LeastInside(*rig.camera, points, rig.config->boardMargins), 0.0f) << "the wide framing cuts a tall window";
    // No event tells of the new shape, so the controller has to notice it during its own frames
    // and then glide out.
    t.StepSeconds(3.0f);
    EXPECT_GT(LeastInside(*rig.camera, points, rig.config->boardMargins), 0.0f);
}

TEST(CameraController, AFreshlyBuiltStageShowsItsFirstBoardAtStartUpButNotWhileTheSignIsShown) {
    PowerScene t;
    CameraRig rig(t, false);
    rig.camera->SetAspect(9.0f / 19.5f);
    engine::Node& first = t.Instantiate("segments/stage02_a");
    engine::Node& second = t.Instantiate("segments/stage02_b");
    first.SetPosition({-6.0f, 0.0f, 0.0f});
    second.SetPosition({6.0f, 0.0f, 0.0f});
    t.Step();
    // In playing order: the first entry is the board the camera must show.
    const std::vector<SegmentView*> segments{first.GetComponent<SegmentView>(), second.GetComponent<SegmentView>()};
    SegmentsController::SegmentsSpawned.Raise(segments);
    // Checked with no step in between, so a new stage is framed as soon as it is announced, before
    // any segment starts.
    EXPECT_GT(LeastInside(*rig.camera, SocketsAndTips(first), rig.config->boardMargins), 0.0f);
    // The board is on show but not yet played, so a finger must not tilt the view.
    EXPECT_FALSE(rig.controller->useGameplayRotations());
    // The camera is first brought fully to the sign, so that a second announcement has a settled
    // view it could wrongly disturb.
    rig.controller->ChangeCameraSettingsToNeon();
    rig.controller->TeleportCameraToTarget();
    SegmentsController::SegmentsSpawned.Raise(segments);
    t.Step();
    // One frame is enough for an unwanted move to show, and short enough that the sway, which
    // waits a second, has not begun.
    EXPECT_EQ(rig.camera->node().position(), rig.config->neon.position);
}

}  // namespace
}  // namespace wirecity
