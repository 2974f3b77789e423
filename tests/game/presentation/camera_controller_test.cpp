// The gameplay camera: the framing it heads for in each phase of a stage, how fast, and the tilt.
#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/floor_controller.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

struct CameraRig {
    explicit CameraRig(TestScene& scene) {
        config = &scene.resources().Load<CameraConfig>("configs/camera");
        floor = &scene.resources().Load<FloorConfig>("configs/floor");
        scene.scene().container().Register(*config);
        scene.scene().container().Register(*floor);
        scene.scene().container().Register(scene.resources().Load<SegmentsConfig>("configs/segments"));
        engine::Node& node = scene.scene().CreateNode("MainCamera");
        camera = &node.AddComponent<engine::Camera>();
        controller = &node.AddComponent<CameraController>();
        segment = &scene.scene().CreateNode("Segment1").AddComponent<SegmentView>();
        segment->node().SetPosition({12.0f, 0.0f, 0.0f});
    }
    CameraConfig* config;
    FloorConfig* floor;
    engine::Camera* camera;
    CameraController* controller;
    SegmentView* segment;
};

engine::Vec3 Euler(const engine::Quat& q) { return glm::degrees(glm::eulerAngles(q)); }

TEST(CameraController, KeepsTheSceneCameraUntilASegmentStartsThenJumpsToTheFirstAndGlidesToLaterOnes) {
    TestScene scene;
    CameraRig rig(scene);
    const engine::Vec3 placed = rig.camera->node().position();
    scene.Step(10);
    EXPECT_EQ(rig.camera->node().position(), placed);
    SegmentsController::SegmentStarted.Raise(rig.segment, 0);
    EXPECT_EQ(rig.camera->node().position(), engine::Vec3(12, 0, 0) + rig.config->segment.position);
    rig.segment->node().SetPosition({24.0f, 0.0f, 0.0f});
    SegmentsController::SegmentStarted.Raise(rig.segment, 1);
    EXPECT_EQ(rig.camera->node().position().x, 12.0f);
}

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
    for (const Case& c : {Case{{0, 0}, {2, -2, 0}}, Case{{1, 1}, {-2, 2, 0}}, Case{{0.5f, 0.5f}, {0, 0, 0}}}) {
        TestScene scene;
        CameraRig rig(scene);
        SegmentsController::SegmentStarted.Raise(rig.segment, 0);
        engine::Input::InjectPointer(engine::PointerPhase::Began,
                                     {c.where.x * float(engine::Screen::width), c.where.y * float(engine::Screen::height)});
        scene.Step();
        const engine::Vec3 expected = rig.config->segment.rotation + c.tilt;
        const engine::Vec3 got = Euler(rig.controller->targetRotation());
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], expected[axis], 1e-3f) << axis;
        engine::Input::InjectPointer(engine::PointerPhase::Ended, {0, 0});
        engine::Input::Reset();
    }
}

TEST(CameraController, AWinGoesToTheMenuThenTheSignAfterTheDelayAndLoadingCancelsAPendingMove) {
    for (const bool loadEarly : {false, true}) {
        TestScene scene(testing::ContentFolder(), 1.0f / 64.0f);
        CameraRig rig(scene);
        SegmentsController::SegmentStarted.Raise(rig.segment, 0);
        StagesController::StageFinished.Raise(0, true);
        EXPECT_FALSE(rig.controller->useGameplayRotations());
        EXPECT_EQ(rig.controller->targetPosition(), rig.config->mainMenu.position);
        scene.StepSeconds(1.0f);
        if (loadEarly) StagesController::LoadingMenuStarted.Raise();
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
    scene.StepSeconds(3.0f);
    EXPECT_FALSE(rig.controller->useGameplayRotations());
    EXPECT_FALSE(rig.controller->neonDisplayScheduled());
    EXPECT_EQ(rig.controller->targetPosition(), target);
}

TEST(CameraController, TheBackgroundTakesTheStagesColourRoundTheList) {
    TestScene scene;
    CameraRig rig(scene);
    ASSERT_EQ(rig.floor->cameraColors.size(), 3u);
    StagesController::RequestStageSpawn.Raise(5, nullptr);
    EXPECT_EQ(rig.camera->backgroundColor, rig.floor->cameraColors[2]);
}

TEST(CameraController, NarrowerScreensThanTheReferenceWidenTheFieldOfViewAndWiderOnesKeepIt) {
    EXPECT_FLOAT_EQ(CameraController::FitFieldOfView(60.0f, 1080.0f / 1920.0f), 60.0f);
    EXPECT_FLOAT_EQ(CameraController::FitFieldOfView(60.0f, 16.0f / 9.0f), 60.0f);
    const float tall = CameraController::FitFieldOfView(60.0f, 9.0f / 19.5f);
    // The horizontal half-angle stays what the reference screen shows.
    EXPECT_NEAR(std::tan(glm::radians(tall) / 2) * 9.0f / 19.5f, std::tan(glm::radians(30.0f)) * 1080.0f / 1920.0f, 1e-5f);
}

}  // namespace
}  // namespace wirecity
