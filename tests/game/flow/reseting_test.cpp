/*
 * Drives the reset, restart and skip buttons of a segment through static events and checks what
 * they let through. The tests build bare buttons, raise the segment and stage events that switch
 * them, and read the answers from a TraceCapture opened once the setup is done. Resets reach
 * objects only after the controller has collected them from a segment, so that call comes before
 * the presses that count. The cable test uses no events: it lets a chain of bodies fall and calls
 * the reset directly.
 */
#include "game/flow/reseting_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/resetable_cable.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "tests/engine/physics/physics_test_helpers.h"
#include "game/flow/stages_controller.h"
#include "game/ui/window.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// A segment object that counts how often it was put back.
class CountingResetable final : public engine::Component, public IResetable {
public:
    // Storing the name instead of raising a number shows both how often and in which order objects
    // were put back.
    void ResetObject() override { order.push_back(node().name()); }
    // Static, so it is shared by the instances and outlives a test; a test that reads it has to
    // clear it first.
    static inline std::vector<std::string> order;
};

// The image matters to more than looks: the restart test reads its raycastTarget to see whether
// the button takes touches.
engine::Button& MakeButton(TestScene& scene, const std::string& name, engine::Node* parent = nullptr) {
    engine::Node& node = scene.scene().CreateNode(name, parent);
    node.AddComponent<engine::RectTransform>();
    node.AddComponent<engine::Image>();
    return node.AddComponent<engine::Button>();
}

// Four objects can be reset but three are collected, because Hidden is inactive. Three presses
// after that give 3 x 3 = 9 names, parents before children: Cable, its child Tip, then Socket.
TEST(ResetingController, PutsBackEveryActiveObjectOfTheSegmentInTreeOrderEachPress) {
    TestScene scene;
    CountingResetable::order.clear();
    engine::Node& segment = scene.scene().CreateNode("Segment0");
    engine::Node& cable = scene.scene().CreateNode("Cable", &segment);
    cable.AddComponent<CountingResetable>();
    scene.scene().CreateNode("Tip", &cable).AddComponent<CountingResetable>();
    engine::Node& hidden = scene.scene().CreateNode("Hidden", &segment);
    hidden.AddComponent<CountingResetable>();
    hidden.SetActive(false);
    scene.scene().CreateNode("Socket", &segment).AddComponent<CountingResetable>();
    auto& controller = scene.Spawn<ResetingController>("Reseting");
    engine::Button& reset = MakeButton(scene, "Reset");
    reset.node().AddComponent<ResetSegmentButton>();
    engine::Button& restart = MakeButton(scene, "Restart");
    restart.node().AddComponent<RestartSegmentAfterFailButton>();

    TraceCapture trace;
    ResetSegmentButton::ResetSegmentRequested.Raise();  // before any segment: only the event
    EXPECT_TRUE(CountingResetable::order.empty());
    // From here on a request has objects to reach. The names are taken from this segment's tree,
    // so the collection must follow the building of the nodes above.
    controller.CollectResetables(segment);
    EXPECT_EQ(controller.resetableCount(), 3u);
    ResetSegmentButton::ResetSegmentRequested.Raise();
    ResetSegmentButton::ResetSegmentRequested.Raise();
    RestartSegmentAfterFailButton::RestartRequested.Raise();
    EXPECT_THAT(CountingResetable::order,
                ElementsAre("Cable", "Tip", "Socket", "Cable", "Tip", "Socket", "Cable", "Tip", "Socket"));
    // Four requests give four events. The flag tells the two buttons apart: true for the three
    // resets, the early one without a segment included, and false for the restart.
    EXPECT_THAT(trace.Texts("ResetingController"),
                ElementsAre("ResetingController.SegmentRestarted(true)", "ResetingController.SegmentRestarted(true)",
                            "ResetingController.SegmentRestarted(true)", "ResetingController.SegmentRestarted(false)"));
}

// Two clicks are made and one event is expected: the click after the finish falls on a button that
// is no longer interactable and raises nothing.
TEST(ResetSegmentButton, WorksOnlyWhileASegmentIsPlayed) {
    TestScene scene;
    engine::Button& button = MakeButton(scene, "Reset");
    button.node().AddComponent<ResetSegmentButton>();
    TraceCapture trace;
    SegmentsController::SegmentStarted.Raise(nullptr, 0);
    EXPECT_TRUE(button.interactable);
    button.Click();
    SegmentsController::SegmentFinished.Raise(nullptr, 0);
    EXPECT_FALSE(button.interactable);
    button.Click();
    EXPECT_EQ(trace.Texts("ResetSegmentButton").size(), 1u);
}

// Two conditions are tested apart. The stage result decides whether the image takes touches at
// all, and the time since the window opened decides whether a click counts.
TEST(RestartSegmentAfterFailButton, TakesTouchesOnlyAfterALossAndOnlyAfterASecond) {
    // With frames of 0.05 s the first click comes 18 frames (0.9 s) after the opening and the
    // second 4 frames later, at 1.1 s, so they lie on both sides of the one-second limit.
    TestScene scene(testing::ContentFolder(), 0.05f);
    engine::Node& panel = scene.scene().CreateNode("Result");
    panel.AddComponent<engine::RectTransform>();
    panel.AddComponent<engine::CanvasGroup>();
    auto& window = panel.AddComponent<Window>([](Window& w) { w.skipAnimation = true; });
    engine::Button& button = MakeButton(scene, "Restart", &panel);
    button.node().AddComponent<RestartSegmentAfterFailButton>();
    auto& image = *button.node().GetComponent<engine::Image>();

    StagesController::StageFinished.Raise(0, true);
    EXPECT_FALSE(image.raycastTarget);
    StagesController::StageFinished.Raise(0, false);
    EXPECT_TRUE(image.raycastTarget);

    TraceCapture trace;
    window.Open();
    scene.StepSeconds(0.9f);
    button.Click();
    EXPECT_TRUE(trace.Texts("RestartSegmentAfterFailButton").empty());
    scene.StepSeconds(0.2f);
    button.Click();
    EXPECT_THAT(trace.Texts("RestartSegmentAfterFailButton"),
                ElementsAre("RestartSegmentAfterFailButton.RestartRequested()"));
}

// Three segment starts cover the cases: no video, a video that is used, and a video left unused
// until the segment finishes. Both the click and the finish end the offer.
TEST(SkipSegmentButton, OffersTheSkipOnlyWhenAVideoIsReadyAtTheSegmentStart) {
    TestScene scene;
    engine::Button& button = MakeButton(scene, "Skip");
    button.node().AddComponent<SkipSegmentButton>();
    TraceCapture trace;
    scene.sdk().rewardedVideoReady = false;
    SegmentsController::SegmentStarted.Raise(nullptr, 0);
    EXPECT_FALSE(button.interactable);
    scene.sdk().rewardedVideoReady = true;  // ready later: still off until the next segment
    // A frame passes so that a button which looked at the video's state on every update would show
    // itself here.
    scene.Step();
    EXPECT_FALSE(button.interactable);
    SegmentsController::SegmentStarted.Raise(nullptr, 1);
    EXPECT_TRUE(button.interactable);
    button.Click();
    EXPECT_FALSE(button.interactable);
    SegmentsController::SegmentStarted.Raise(nullptr, 2);
    SegmentsController::SegmentFinished.Raise(nullptr, 2);
    EXPECT_FALSE(button.interactable);
    // Each start reports the readiness it found, false and then twice true; the one click adds the
    // only request.
    EXPECT_THAT(trace.Texts("SkipSegmentButton"),
                ElementsAre("SkipSegmentButton.SkipSegmentLocation(SkipSegment, false)",
                            "SkipSegmentButton.SkipSegmentLocation(SkipSegment, true)",
                            "SkipSegmentButton.SkipSegmentForAdRequested()",
                            "SkipSegmentButton.SkipSegmentLocation(SkipSegment, true)"));
}

TEST(ResetableCable, PutsEveryBodyOfTheChainBackWhereItLayAtRest) {
    TestScene scene(testing::ContentFolder(), 0.02f);
    testing::MakeFloor(scene.scene());
    engine::Node& cable = scene.scene().CreateNode("Cable");
    std::vector<engine::Node*> links;
    for (int i = 0; i < 3; ++i) {
        engine::Node& link = testing::MakeNode(scene.scene(), std::string("Link").append(std::to_string(i)),
                                               {float(i), 2.0f + float(i), 0.0f}, "Default", &cable);
        link.AddComponent<engine::RigidBody>();
        // Neighbouring links start about 1.41 apart and two radii make 0.4, so the spheres do not
        // touch before they fall.
        link.AddComponent<engine::SphereCollider>().radius = 0.2f;
        links.push_back(&link);
    }
    auto& resetable = cable.AddComponent<ResetableCable>();
    scene.Step();  // the pose is taken as the cable starts
    scene.StepSeconds(1.5f);
    // Without a real fall a reset that did nothing would pass the distance checks below. The last
    // link starts at height 4, so below 1 it has clearly moved.
    ASSERT_LT(links[2]->position().y, 1.0f) << "the chain has fallen";
    links[0]->GetComponent<engine::RigidBody>()->isKinematic = true;  // as a dragged tip is
    resetable.ResetObject();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::distance(links[i]->position(), engine::Vec3(float(i), 2.0f + float(i), 0.0f)), 0.0f, 1e-4f);
        EXPECT_FALSE(links[i]->GetComponent<engine::RigidBody>()->isKinematic);
    }
    scene.Step();
    // Back in the world where they were, at rest: the first step only starts the fall again.
    EXPECT_NEAR(links[2]->position().y, 4.0f, 0.05f);
    // Nothing should push the chain sideways, so the tolerance here is tighter than the one for
    // height, which leaves room for a frame of falling.
    EXPECT_NEAR(links[0]->position().x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace wirecity
