// The game's main scene with its first stage, played with the pointer as a person would.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/cables/attachement_point.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::Contains;
using testing::TestScene;
using testing::TraceCapture;

// Returns the first match in the order of the scene's components, or null if there is none. The
// dynamic_cast lets a derived type match too.
template <class T>
T* FindInScene(engine::Scene& scene) {
    for (engine::Component* c : scene.components()) {
        if (auto* typed = dynamic_cast<T*>(c)) return typed;
    }
    return nullptr;
}

// Needs a main camera in the scene. The conversion to Vec2 drops the depth and keeps the pixel
// position.
engine::Vec2 ScreenOf(engine::Scene& scene, const engine::Vec3& world) {
    return engine::Vec2(engine::Camera::Main(scene)->WorldToScreenPoint(world));
}

TEST(EndToEnd, DraggingTheTipToTheBoxSocketAndLiftingWinsTheFirstStage) {
    TraceCapture trace;
    TestScene t;
    // The trace is already open, so events raised while the scene loads are kept. Nothing is saved
    // in the store, so the first stage starts by itself.
    t.scenes().LoadNow("Main");
    t.StepSeconds(1.5f);  // the stage is built and started; the cable plugs into its source
    engine::Scene& scene = t.scene();
    auto* segments = FindInScene<SegmentsController>(scene);
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(segments->spawnedSegments().size(), 1u);
    engine::Node& board = segments->spawnedSegments()[0]->node();
    // These paths must go on matching the node names of the first segment, as the result of Find
    // is used at once.
    auto* tip = board.Find("Cable/TipEnd")->GetComponent<CableTipView>();
    auto* socket = board.Find("Box/Socket/Point")->GetComponent<AttachementPoint>();
    auto* box = board.Find("Box")->GetComponent<ElectroColorTarget>();
    ASSERT_TRUE(tip && socket && box);
    // The starting position matters: one end of the cable is plugged in, the other is free, and
    // the box is not yet lit by anything. Otherwise the win at the end would prove nothing about
    // the drag.
    ASSERT_TRUE(board.Find("Cable/TipStart/Point")->GetComponent<AttachementPoint>()->IsAttached());
    EXPECT_FALSE(box->IsTargetAchieved());

    const engine::Vec2 from = ScreenOf(scene, tip->GetGrabPosition());
    engine::Input::InjectPointer(engine::PointerPhase::Began, from);
    t.Step();
    // Forty frames carry the pointer from tip to socket in equal parts: pass 20 is halfway, and
    // pass 40 lies exactly on the socket.
    for (int i = 1; i <= 40; ++i) {
        engine::Input::InjectPointer(engine::PointerPhase::Held,
                                     glm::mix(from, ScreenOf(scene, socket->GetConnectPosition()), float(i) / 40.0f));
        t.Step();
    }
    // Ten frames of rest, about 0.17 s, are short enough that the tip is let go by the lift and
    // not by resting over the socket.
    t.Step(10);
    engine::Input::InjectPointer(engine::PointerPhase::Ended, ScreenOf(scene, socket->GetConnectPosition()));
    // Leaves time for the tip to fly into the socket after the lift.
    t.StepSeconds(0.6f);
    EXPECT_TRUE(socket->IsAttached());
    EXPECT_TRUE(box->IsTargetAchieved());
    // The segment and then the stage finish some time after the box is reached, so the trace is
    // read only now.
    t.StepSeconds(3.5f);

    const auto texts = trace.Texts();
    // Contains is used because many other events lie between these.
    EXPECT_THAT(texts, Contains("InputController.CablePickedUp(segments/stage01_a/Cable/TipEnd)"));
    EXPECT_THAT(texts, Contains("CableTipView.Attached(segments/stage01_a/Cable/TipEnd)"));
    EXPECT_THAT(texts, Contains("SegmentsController.SegmentFinished(segments/stage01_a, 0)"));
    EXPECT_THAT(texts, Contains("StagesController.StageFinished(0, true)"));
    // Stage 0 has been won, so the next one to play, 1, is in the store.
    EXPECT_EQ(t.store().FindInt("Stage"), 1);
}

}  // namespace
}  // namespace wirecity
