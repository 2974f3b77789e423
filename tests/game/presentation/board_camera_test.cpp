#include <gtest/gtest.h>

#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/presentation/board_camera.h"
#include "tests/game/cables/cable_test_support.h"

namespace wirecity {
namespace {

using testing::CableScene;

TEST(BoardCamera, StandsOverTheFirstSegmentAtOnceAndGlidesToTheNext) {
    CableScene t;
    auto& camera = t.Spawn<BoardCamera>("Camera", [](BoardCamera& c) {
        c.offset = {0.0f, 10.0f, -5.0f};
        c.rotation = {60.0f, 0.0f, 0.0f};
        c.moveSpeed = 4.0f;
    });
    engine::Node& first = t.scene().CreateNode("First");
    engine::Node& second = t.scene().CreateNode("Second");
    second.SetPosition({12.0f, 0.0f, 0.0f});
    auto& a = first.AddComponent<SegmentView>();
    auto& b = second.AddComponent<SegmentView>();
    SegmentsController::SegmentStarted.Raise(&a, 0);
    EXPECT_EQ(camera.node().position(), engine::Vec3(0.0f, 10.0f, -5.0f));
    EXPECT_NEAR(glm::dot(camera.node().forward(), glm::normalize(engine::Vec3(0.0f, -0.866f, 0.5f))), 1.0f, 1e-3f);
    SegmentsController::SegmentStarted.Raise(&b, 1);
    t.Step();
    EXPECT_GT(camera.node().position().x, 0.5f);
    EXPECT_LT(camera.node().position().x, 12.0f);
    t.StepSeconds(2.0f);
    EXPECT_NEAR(camera.node().position().x, 12.0f, 0.01f);
}

}  // namespace
}  // namespace wirecity
