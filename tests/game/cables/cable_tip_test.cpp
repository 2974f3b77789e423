/*
 * Drives single cable tips through dragging, snapping, flying into a socket, plugging in and being
 * pulled or knocked out. Most tests build a small board with CableScene, call the tip the way a
 * player's input would, step the physics and then read the tip's body, its attachement point and
 * the socket. TraceCapture records the raised events, so a test creates it just before the part
 * whose events it counts. Some tests raise the static events directly to plug a tip without a
 * flight or to stand in for the input and socket controllers.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "game/cables/attachement_point_mover.h"
#include "game/cables/attachement_points_controller.h"
#include "game/cables/cable_tip_auto_attach_on_start.h"
#include "game/cables/cable_tip_blink_controller.h"
#include "game/input/input_controller.h"
#include "tests/game/cables/cable_test_support.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::CableScene;
using testing::TraceCapture;

// The step counts below rest on this value: half a second is 25 steps and a tenth of a second is
// 5.
constexpr float kStep = 0.02f;  // one physics step per frame

float Distance(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(a - b); }

TEST(CableTipView, ADraggedTipNeverMovesMoreThanTheLargestStepPerPhysicsStep) {
    CableScene t(kStep);
    // With speed 1 a step covers 0.02 of the gap, so the 0.1 cap takes over beyond 5 units. The
    // goal below is about 20 away, and 40 capped steps bring the tip at most 4 nearer, so the cap
    // holds for the whole loop.
    t.cableConfig.movementSpeed = 1.0f;
    t.cableConfig.maxFrameMoveDistance = 0.1f;
    t.Slab("Floor", "StageFloor");
    CableView& cable = t.Cable("long", nullptr, {0.0f, 0.2f, 0.0f});
    CableTipView& tip = CableScene::TipEnd(cable);
    t.Step();
    tip.EnableMovement();
    EXPECT_TRUE(tip.body()->isKinematic);
    EXPECT_FALSE(tip.body()->useGravity);
    float largest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        const engine::Vec3 before = tip.GetGrabPosition();
        tip.SetMovePoint(engine::Vec3(-20.0f, 0.3f, 5.0f), engine::kWorldUp);
        t.Step();
        largest = std::max(largest, Distance(before, tip.GetGrabPosition()));
    }
    EXPECT_LE(largest, 0.1f + 1e-4f);
    // The lower bound proves that the cap was really reached; a tip that hardly moved would pass
    // the line above as well.
    EXPECT_GT(largest, 0.099f);
    // Near the goal the approach is a fraction of the way, under the cap.
    tip.SetMovePoint(tip.GetGrabPosition() + engine::Vec3(1.0f, 0.0f, -0.3f), engine::kWorldUp);
    // The -0.3 cancels the forward push that a floor normal adds to the goal, which leaves it
    // exactly 1 unit away. One step then covers 0.02 of that, well under the 0.1 cap.
    const engine::Vec3 before = tip.GetGrabPosition();
    t.Step();
    EXPECT_NEAR(Distance(before, tip.GetGrabPosition()), kStep * 1.0f, 1e-3f);
    tip.DisableMovement();
    EXPECT_FALSE(tip.body()->isKinematic);
    EXPECT_TRUE(tip.body()->useGravity);
}

TEST(CableTipView, OverAFloorTheGoalIsPushedForwardAndOverAWallLifted) {
    struct Case {
        engine::Vec3 normal;
        engine::Vec3 goalOffset;
    };
    // The tilted normals close in on the point where floor turns into wall: an upright part of
    // 0.50 must still count as floor, and one of about 0.41 must already count as wall.
    const Case cases[] = {
        {engine::kWorldUp, engine::kWorldForward * 0.3f},
        {glm::normalize(engine::Vec3(0.0f, 0.5f, 0.866f)), engine::kWorldForward * 0.3f},
        {engine::Vec3(0.0f, 0.0f, -1.0f), engine::kWorldUp * 0.6f},
        {glm::normalize(engine::Vec3(1.0f, 0.45f, 0.0f)), engine::kWorldUp * 0.6f},
    };
    CableScene t;
    // The expected offsets of 0.3 and 0.6 belong to the struct's defaults, so the loaded settings
    // are dropped before the cable is built.
    t.cableConfig = CableConfig{};
    CableView& cable = t.Cable("short", nullptr, engine::Vec3(0.0f));
    CableTipView& tip = CableScene::TipEnd(cable);
    const engine::Vec3 target(1.0f, 0.5f, 2.0f);
    for (const Case& c : cases) {
        tip.SetMovePoint(target, c.normal);
        EXPECT_NEAR(Distance(tip.targetPosition(), target + c.goalOffset), 0.0f, 1e-5f);
        // It faces its direction of travel, turned about the vertical only.
        const engine::Vec3 travel = tip.targetPosition() - tip.GetGrabPosition();
        const engine::Vec3 facing = tip.targetRotation() * engine::kWorldForward;
        EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
        // The height is removed from the travel before normalising, so the goal must lie to the
        // side of the tip; one straight above it would leave a zero vector here.
        EXPECT_NEAR(glm::dot(facing, glm::normalize(engine::Vec3(travel.x, 0.0f, travel.z))), 1.0f, 1e-4f);
    }
}

TEST(CableTipView, AReversedTipFacesItsSocketWithAHalfTurnAboutTheSocketsXAxis) {
    CableScene t;
    CableView& cable = t.Cable("short", nullptr, engine::Vec3(0.0f));
    CableTipView& tip = CableScene::TipEnd(cable);
    // Pitched and yawed, so that a half turn about the world's x axis cannot pass for one about
    // the socket's own.
    const engine::Quat socket = engine::QuatFromEulerDegrees({20.0f, 70.0f, 0.0f});
    tip.SetSnapPoint(engine::Vec3(1.0f), socket);
    EXPECT_NEAR(glm::dot(tip.targetRotation() * engine::kWorldForward, socket * engine::kWorldForward), 1.0f, 1e-5f);
    tip.reverseRotation = true;
    tip.SetSnapPoint(engine::Vec3(1.0f), socket);
    const engine::Vec3 x(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(glm::dot(tip.targetRotation() * engine::kWorldForward, socket * engine::kWorldForward), -1.0f, 1e-5f);
    // Forward alone would not settle the axis: a half turn about the socket's y axis also reverses
    // forward, but it would give -1 here.
    EXPECT_NEAR(glm::dot(tip.targetRotation() * x, socket * x), 1.0f, 1e-5f);
}

// A board with a floor, a socket sliding on a mover and a long cable whose end tip flies.
struct FlightBoard {
    explicit FlightBoard(CableScene& t) {
        t.Slab("Floor", "StageFloor");
        root = &t.scene().CreateNode("Segment");
        engine::Node& rail = t.scene().CreateNode("Rail", root);
        rail.SetPosition({1.0f, 0.3f, 4.0f});
        engine::Node& moverNode = t.scene().CreateNode("Mover", &rail);
        socket = &t.Socket("Socket", &moverNode, {1.0f, 0.3f, 4.0f});
        mover = &moverNode.AddComponent<AttachementPointMover>([](AttachementPointMover& m) {
            m.moveDistance = 1.0f;
            m.speedMultiplier = 4.0f;
        });
        cable = &t.Cable("long", root, {0.0f, 0.2f, -1.0f});
        tip = &CableScene::TipEnd(*cable);
        // Comes after the building, so whoever listens to SegmentStarted finds the socket, the
        // mover and the cable already under the root.
        t.StartSegment(*root);
        t.Step();
    }
    // Borrowed pointers: the scene creates these objects, so it must outlive the board.
    engine::Node* root;
    AttachementPoint* socket;
    AttachementPointMover* mover;
    CableView* cable;
    CableTipView* tip;
};

TEST(CableTipView, AReleasedTipFliesHalfASecondIntoTheSocketWhereverItHasMovedAndPlugsIn) {
    CableScene t(kStep);
    FlightBoard b(t);
    TraceCapture trace;
    // The snap point is the socket's place at the moment of release. The mover carries the socket
    // on during the flight, so a tip that flew to this stored place would miss the check against
    // the socket's current position further down.
    b.tip->SetSnapPoint(b.socket->GetConnectPosition(), b.socket->GetConnectRotation());
    b.tip->AttachToPoint(b.socket);
    EXPECT_TRUE(b.tip->body()->isKinematic);
    int steps = 0;
    // The bound of 100 makes a flight that never ends fail the count below instead of hanging the
    // test.
    while (b.tip->isAttaching() && steps < 100) {
        t.Step();
        ++steps;
    }
    // Half a second at 0.02 per step.
    EXPECT_EQ(steps, 25);
    EXPECT_NEAR(Distance(b.tip->GetGrabPosition(), b.socket->GetConnectPosition()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(b.tip->node().rotation() * engine::kWorldForward, b.socket->node().forward()), 1.0f, 1e-3f);
    EXPECT_FALSE(b.tip->body()->isKinematic);
    EXPECT_TRUE(b.tip->attachementPoint->IsAttached());
    EXPECT_TRUE(b.socket->IsAttached());
    // Plugging in stops the mover, so the socket stays where the tip met it.
    EXPECT_FALSE(b.mover->isMoving());
    const auto texts = trace.Texts("CableTipView");
    // The order matters: the flight's end is reported first, with the tip's point before the
    // socket's, and the notice about the tip follows.
    EXPECT_THAT(texts, ElementsAre("CableTipView.MagnetingFinished(Segment/Cable/TipEnd/Point, Segment/Rail/Mover/Socket/Point)",
                                   "CableTipView.Attached(Segment/Cable/TipEnd)"));
    // Plugged, it stays with the socket under physics.
    const engine::Vec3 plugged = b.socket->GetConnectPosition();
    t.StepSeconds(1.0f);
    EXPECT_LT(Distance(b.tip->GetGrabPosition(), plugged), 0.05f);
}

TEST(CableTipView, ADamagedCableCancelsTheFlightAndTheTipFalls) {
    CableScene t(kStep);
    FlightBoard b(t);
    TraceCapture trace;
    b.tip->SetSnapPoint(b.socket->GetConnectPosition(), b.socket->GetConnectRotation());
    b.tip->AttachToPoint(b.socket);
    // Ten steps are 0.2 seconds, so the tip is still in its half-second flight when the warning
    // starts.
    t.Step(10);
    b.cable->ToggleWarningBlink(true);
    t.Step();
    EXPECT_FALSE(b.tip->isAttaching());
    EXPECT_FALSE(b.tip->body()->isKinematic);
    // Together with the steps before, this is 41 steps, well past the 25 a full flight takes, so a
    // flight that had merely paused or carried on would have plugged in by now.
    t.Step(30);
    EXPECT_FALSE(b.tip->attachementPoint->IsAttached());
    EXPECT_TRUE(trace.Texts("CableTipView").empty());
}

TEST(CableTipAutoAttachOnStart, WaitsForItsSocketThenFliesInWithoutTheAttachedNotice) {
    CableScene t(kStep);
    t.Slab("Floor", "StageFloor");
    engine::Node& root = t.scene().CreateNode("Segment");
    AttachementPoint& socket = t.Socket("Socket", &root, {2.0f, 0.3f, 3.0f});
    // Socket returns the component on the "Point" node, whose parent is the mount, so this
    // switches off the whole socket and not just its point.
    socket.node().parent()->SetActive(false);
    CableView& cable = t.Cable("short", &root, {0.0f, 0.2f, 0.0f});
    CableTipView& tip = CableScene::TipEnd(cable);
    auto& autoAttach = tip.node().AddComponent<CableTipAutoAttachOnStart>(
        [&](CableTipAutoAttachOnStart& a) { a.targetPoint = &socket; });
    TraceCapture trace;
    // Four times the length of a flight, so a tip that ignored the inactive socket would have set
    // off long before the checks.
    t.StepSeconds(2.0f);
    EXPECT_FALSE(autoAttach.connected());
    EXPECT_FALSE(tip.isAttaching());
    socket.node().parent()->SetActive(true);
    t.Step();
    EXPECT_TRUE(autoAttach.connected());
    EXPECT_TRUE(tip.isAttaching());
    t.StepSeconds(0.5f);
    EXPECT_TRUE(tip.attachementPoint->IsAttached());
    // The list must match in full, so an additional CableTipView.Attached would fail here.
    EXPECT_THAT(trace.Texts("CableTipView"),
                ElementsAre("CableTipView.MagnetingFinished(Segment/Cable/TipEnd/Point, Segment/Socket/Point)"));

    // After a reset it flies home again 0.1 s later.
    tip.EnableMovement();
    tip.DisableMovement();
    autoAttach.ResetObject();
    // The delay of 0.1 seconds is 5 steps. Four steps (0.08) must be too early and six (0.12) late
    // enough; the fifth is left unchecked, as rounding could tip it either way.
    t.Step(4);
    EXPECT_FALSE(tip.isAttaching());
    t.Step(2);
    EXPECT_TRUE(tip.isAttaching());
}

TEST(CableTipAutoAttachOnStart, ATipGrabbedInItsFlightHomeAndPluggedByHandRaisesAttached) {
    CableScene t(kStep);
    t.Slab("Floor", "StageFloor");
    engine::Node& root = t.scene().CreateNode("Segment");
    AttachementPoint& socket = t.Socket("Socket", &root, {1.0f, 0.3f, 2.0f});
    CableView& cable = t.Cable("short", &root, {0.0f, 0.2f, 0.0f});
    CableTipView& tip = CableScene::TipEnd(cable);
    tip.node().AddComponent<CableTipAutoAttachOnStart>([&](CableTipAutoAttachOnStart& a) { a.targetPoint = &socket; });
    // Long enough for the automatic flight to begin and short enough to catch it before it lands,
    // as the next line confirms.
    t.Step(10);
    ASSERT_TRUE(tip.isAttaching());
    TraceCapture trace;
    // What the input controller does on a pick-up and on a release over the socket.
    tip.EnableMovement();
    t.Step(5);
    tip.DisableMovement();
    tip.SetSnapPoint(socket.GetConnectPosition(), socket.GetConnectRotation());
    tip.AttachToPoint(&socket);
    // Thirty steps, five more than the flight needs.
    t.StepSeconds(0.6f);
    EXPECT_TRUE(socket.IsAttached());
    // An automatic flight plugs in without this event. Exactly one here shows that the pick-up
    // ended the automatic flight and that the later one counts as the player's.
    EXPECT_THAT(trace.Texts("CableTipView.Attached"), ElementsAre("CableTipView.Attached(Segment/Cable/TipEnd)"));
}

TEST(CableTipView, AnOverstretchedCablePopsOutOfItsSocket) {
    CableScene t(kStep);
    t.Slab("Floor", "StageFloor");
    engine::Node& root = t.scene().CreateNode("Segment");
    CableView& cable = t.Cable("short", &root, {0.0f, 0.2f, 0.0f});
    CableTipView& start = CableScene::TipStart(cable);
    // The chain runs along +z from its first tip, whose plug points the other way, so the socket
    // is put right at that tip and faces -z.
    AttachementPoint& socket = t.Socket("Socket", &root, start.GetGrabPosition(), -engine::kWorldForward);
    t.StartSegment(root);
    t.Step();
    // Raising the end-of-flight event plugs the tip in at once, with no flight. The arguments are
    // the tip's point and then the socket.
    CableTipView::MagnetingFinished.Raise(start.attachementPoint, &socket);
    t.StepSeconds(0.5f);
    ASSERT_TRUE(socket.IsAttached());
    TraceCapture trace;
    CableTipView& end = CableScene::TipEnd(cable);
    end.EnableMovement();
    // Pulls the free end towards a goal far beyond the cable's length, for at most 3 seconds, and
    // stops as soon as the socket lets go.
    for (int i = 0; i < 150 && socket.IsAttached(); ++i) {
        end.SetMovePoint(engine::Vec3(0.0f, 0.3f, 20.0f), engine::kWorldUp);
        t.Step();
    }
    t.Step(2);
    EXPECT_FALSE(socket.IsAttached());
    EXPECT_FALSE(start.attachementPoint->IsAttached());
    // Exactly two records, so a cable that popped out again on the steps after the first time
    // would fail.
    EXPECT_THAT(trace.Texts("AttachementPoint.Detached"), ::testing::SizeIs(2));
}

TEST(CableTipView, APluggedTipTouchingAnObstacleTriggerIsKnockedOut) {
    CableScene t(kStep);
    engine::Node& root = t.scene().CreateNode("Segment");
    CableView& cable = t.Cable("short", &root, {0.0f, 1.0f, 0.0f});
    CableTipView& end = CableScene::TipEnd(cable);
    AttachementPoint& socket = t.Socket("Socket", &root, end.GetGrabPosition());
    t.Step();
    CableTipView::MagnetingFinished.Raise(end.attachementPoint, &socket);
    t.Step(5);
    ASSERT_TRUE(end.attachementPoint->IsAttached());
    engine::Node& blade = t.scene().CreateNode("Blade", &root);
    blade.SetTag("Obstacle");
    // The box is half a unit wide and stands 3 units to the side, so it starts well clear of the
    // tip. The steps that follow show that an obstacle merely being there does not unplug
    // anything.
    blade.SetPosition(end.GetGrabPosition() + engine::Vec3(3.0f, 0.0f, 0.0f));
    blade.AddComponent<engine::BoxCollider>([](engine::BoxCollider& box) {
        box.isTrigger = true;
        box.size = engine::Vec3(0.5f);
    });
    t.Step(3);
    EXPECT_TRUE(end.attachementPoint->IsAttached()) << "not yet touching";
    // Moves the trigger onto the tip itself, which leaves the overlap as the only change since the
    // last check.
    blade.SetPosition(end.GetGrabPosition());
    t.Step(3);
    EXPECT_FALSE(end.attachementPoint->IsAttached());
}

TEST(CableTipView, SwitchingGenderShowsTheOtherPin) {
    CableScene t;
    CableTipView& tip = CableScene::TipEnd(t.Cable("short", nullptr, engine::Vec3(0.0f)));
    engine::Node* male = tip.attachementPoint->malePinObject;
    engine::Node* female = tip.attachementPoint->femalePinObject;
    // The template must start out male, or the swapped expectations below would mean nothing. The
    // second switch then has to restore this exact state.
    ASSERT_TRUE(male->activeSelf());
    ASSERT_FALSE(female->activeSelf());
    tip.SwitchGender();
    EXPECT_FALSE(male->activeSelf());
    EXPECT_TRUE(female->activeSelf());
    tip.SwitchGender();
    EXPECT_TRUE(male->activeSelf());
    EXPECT_FALSE(female->activeSelf());
}

TEST(CableTipBlinkController, BlinksWhileItsTipIsHeldOrItsSocketIsAboutToBeTaken) {
    for (bool switchedOff : {false, true}) {
        CableScene t;
        // Stored before the cable is built, so the setting is already there however early the
        // controller reads it.
        if (switchedOff) t.store().SetInt("DEBUG_NOBLING", 1);
        CableView& cable = t.Cable("short", nullptr, engine::Vec3(0.0f));
        CableView& other = t.Cable("short", nullptr, engine::Vec3(3.0f, 0.0f, 0.0f));
        CableTipView& tip = CableScene::TipEnd(cable);
        auto* blink = tip.node().Find("Model/Mesh")->GetComponent<CableTipBlinkController>();
        ASSERT_NE(blink, nullptr);
        engine::Renderer* renderer = tip.node().Find("Model/Mesh")->GetComponent<engine::Renderer>();
        // Reads the material again on each call, so every check sees the value left by the event
        // just raised.
        auto animate = [&] { return renderer->GetMaterial(0).GetFloat("_Animate"); };
        // With the switch set, the same events must leave the value at 0 throughout, so one
        // sequence covers both runs.
        const float on = switchedOff ? 0.0f : 1.0f;
        // Another cable's tip being picked up must not start this one.
        InputController::CableSelected.Raise(&CableScene::TipEnd(other));
        EXPECT_EQ(animate(), 0.0f);
        InputController::CableSelected.Raise(&tip);
        EXPECT_EQ(animate(), on);
        // Null means that no socket is close. It ends only the socket's reason to blink, so a held
        // tip goes on.
        AttachementPointsController::ClosestAttachementPointChanged.Raise(nullptr);
        EXPECT_EQ(animate(), on) << "held";
        InputController::CableDeselected.Raise(&tip);
        EXPECT_EQ(animate(), 0.0f);
        AttachementPointsController::ClosestAttachementPointChanged.Raise(tip.attachementPoint);
        EXPECT_EQ(animate(), on) << "its socket is about to be taken";
        // The point at the other end of the same cable is not enough: the closest point has to be
        // this tip's own.
        AttachementPointsController::ClosestAttachementPointChanged.Raise(CableScene::TipStart(cable).attachementPoint);
        EXPECT_EQ(animate(), 0.0f);
    }
}

}  // namespace
}  // namespace wirecity
