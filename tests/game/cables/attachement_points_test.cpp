/*
 * Checks how a dragged cable tip chooses a socket, how the two sides are linked and unlinked, and
 * how moving or blinking sockets respond. The tests raise the game's events themselves in place of
 * real input and tip flights, then read the objects' state or the captured trace. A drag event
 * leads to a chosen socket, and the end of a flight to a joint on both sides. Removing a joint
 * takes effect only as frames pass, so the tests step the scene before they expect a socket to be
 * free.
 */
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/joint.h"
#include "engine/render/mesh_renderer.h"
#include "game/cables/attachement_point_blink_controller.h"
#include "game/cables/attachement_point_mover.h"
#include "game/cables/attachement_points_controller.h"
#include "game/cables/electro_cable_view.h"
#include "game/input/input_controller.h"
#include "tests/game/cables/cable_test_support.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::CableScene;
using testing::TraceCapture;


// A segment with two female sockets and one male one, and a short cable whose male tips are
// dragged in the tests.
struct SocketBoard {
    // The scene is borrowed and the pointers refer to objects made in it, so the CableScene must
    // outlive the board; the tests declare it first.
    explicit SocketBoard(CableScene& t) : scene(t) {
        root = &t.scene().CreateNode("Segment");
        t.Slab("Floor", "StageFloor", 0.0f, engine::Vec3(20.0f, 0.2f, 20.0f), root);
        // Near is created before Far, which puts it first in tree order, and the two stand 0.2
        // apart so that one drag target can reach both. The selection test depends on both facts.
        near = &t.Socket("Near", root, {0.0f, 0.3f, 2.0f});
        far = &t.Socket("Far", root, {0.2f, 0.3f, 2.0f});
        // Two units to the side, so a target placed on this socket reaches neither of the female
        // ones.
        male = &t.Socket("Male", root, {-2.0f, 0.3f, 2.0f}, engine::kWorldForward, true);
        cable = &t.Cable("short", root, {0.0f, 0.3f, -3.0f});
        controller = &t.Spawn<AttachementPointsController>("AttachementPointsController");
        segment = &t.StartSegment(*root);
        t.Step();
    }

    // The drag of cable's end tip over target, as the input controller reports it each frame.
    void DragOver(engine::Vec3 target) {
        InputController::CableTargetPositionChanged.Raise(&CableScene::TipEnd(*cable), target);
    }

    CableScene& scene;
    engine::Node* root;
    AttachementPoint* near;
    AttachementPoint* far;
    AttachementPoint* male;
    CableView* cable;
    AttachementPointsController* controller;
    SegmentView* segment;
};

TEST(AttachementPoint, GenderComesFromThePinShownAtCreationAndPointsWithoutPinsAreFemale) {
    CableScene t;
    SocketBoard b(t);
    EXPECT_FALSE(b.near->IsMale());
    EXPECT_TRUE(b.male->IsMale());
    EXPECT_TRUE(CableScene::TipEnd(*b.cable).attachementPoint->IsMale());
}

TEST(AttachementPointsController, TakesTheFirstFreeSocketOfTheOtherGenderInTreeOrderNotTheNearest) {
    CableScene t;
    SocketBoard b(t);
    // Capturing starts once the board is built, so the expected list holds only what the drags
    // below raise.
    TraceCapture trace;
    // Far is nearer to the target than Near, but Near comes first in the segment.
    b.DragOver(engine::Vec3(0.2f, 0.3f, 2.0f) - engine::kWorldForward * t.cableConfig.floorMovementDisplacement);
    // Pushed forward by floorMovementDisplacement, the target lands on Far's place and 0.2 from
    // Near. Both are in reach, so distance would pick Far and tree order picks Near.
    EXPECT_EQ(b.controller->currentClosestAttachementPoint(), b.near);
    // The male socket stands right under the target and is never taken by a male tip.
    b.DragOver(engine::Vec3(-2.0f, 0.3f, 2.0f));
    EXPECT_EQ(b.controller->currentClosestAttachementPoint(), nullptr);
    EXPECT_THAT(trace.Texts("AttachementPointsController"),
                ElementsAre("AttachementPointsController.ClosestAttachementPointChanged(Segment/Near/Point)",
                            "AttachementPointsController.ClosestAttachementPointChanged(null)"));
}

TEST(AttachementPointsController, EachOfTheThreeProbesReachesASocketAndNothingBeyondReach) {
    struct Case {
        const char* what;
        engine::Vec3 offsetFromSocket;  // the drag target is the socket's position less this
        bool chosen;
    };
    // The cases at 0.49 and 0.51 enclose a reach of 0.5. In the last case the target lies 1 below
    // the socket, out of its own reach, and only the probe raised by floorCheckOffset gets there.
    const Case cases[] = {
        {"pushed forward as over a floor", engine::kWorldForward * 0.3f, true},
        {"the target itself", engine::Vec3(0.0f), true},
        {"just within reach", engine::Vec3(0.49f, 0.0f, 0.0f), true},
        {"just beyond reach", engine::Vec3(0.51f, 0.0f, 0.0f), false},
        {"the floor-check offset", engine::Vec3(0.0f, 1.0f, 0.0f), true},
    };
    // A new scene for each case, so a socket chosen in one cannot remain stored in the next.
    for (const Case& c : cases) {
        CableScene t;
        // Both configurations go back to their defaults, so the distances in the table do not
        // depend on values the test scene may set.
        t.cableConfig = CableConfig{};
        t.pointsConfig = AttachementPointsConfig{};
        t.pointsConfig.floorCheckOffset = engine::Vec3(0.0f, 1.0f, 0.0f);
        engine::Node& root = t.scene().CreateNode("Segment");
        AttachementPoint& socket = t.Socket("Socket", &root, {0.0f, 0.3f, 3.0f});
        CableView& cable = t.Cable("short", &root, {0.0f, 0.3f, -3.0f});
        auto& controller = t.Spawn<AttachementPointsController>("AttachementPointsController");
        t.StartSegment(root);
        InputController::CableTargetPositionChanged.Raise(&CableScene::TipEnd(cable),
                                                          socket.GetConnectPosition() - c.offsetFromSocket);
        EXPECT_EQ(controller.currentClosestAttachementPoint() == &socket, c.chosen) << c.what;
    }
}

TEST(AttachementPointsController, NeverChoosesALinkedHiddenBlockedOrOwnSocket) {
    CableScene t;
    SocketBoard b(t);
    CableTipView& dragged = CableScene::TipEnd(*b.cable);
    CableTipView& other = CableScene::TipStart(*b.cable);
    // Taken once and used for every drag and wall position below, so that only the state of Near
    // changes between the checks.
    const engine::Vec3 overNear = b.near->GetConnectPosition();

    b.near->Attach(b.male);
    b.DragOver(overNear);
    // Compared with Near and not with null, because Far is close enough to be chosen in its place.
    EXPECT_NE(b.controller->currentClosestAttachementPoint(), b.near) << "linked";
    b.near->ForceBreakJoint();
    t.Step(2);
    // An ASSERT, since a socket that was still linked would be refused for that reason and the
    // check for blocking would prove nothing.
    ASSERT_FALSE(b.near->IsAttached());

    // Ground within 0.2 along the socket's forward axis blocks it.
    auto& wall = t.Slab("Wall", "Ground", 0.0f, engine::Vec3(1.0f, 1.0f, 0.1f), b.root);
    wall.SetPosition(overNear + engine::kWorldForward * 0.05f);
    t.Step();
    EXPECT_TRUE(b.near->IsBlocked());
    b.DragOver(overNear);
    EXPECT_NE(b.controller->currentClosestAttachementPoint(), b.near) << "blocked";
    // At 0.5 ahead the wall is outside the 0.2 that is checked, even with half its thickness of
    // 0.1 taken off. As before, a step follows the move before IsBlocked is read.
    wall.SetPosition(overNear + engine::kWorldForward * 0.5f);
    t.Step();
    EXPECT_FALSE(b.near->IsBlocked());

    // While a tip is dragged every point of its cable refuses, the other tip's included.
    dragged.EnableMovement();
    for (AttachementPoint* p : b.cable->GetComponent<ElectroCableView>()->attachablePoints()) EXPECT_FALSE(p->CanAttach());
    // The refusal lasts only as long as the drag. The other tip must accept again here, or the
    // hidden pin below would not be what makes it refuse.
    dragged.DisableMovement();
    EXPECT_TRUE(other.attachementPoint->CanAttach());

    // A tip point whose two pins are hidden takes nothing and cannot be picked up.
    AttachementPoint& point = *other.attachementPoint;
    // The tip is male, so its male pin is the one shown; hiding it leaves the point with no
    // visible pin.
    point.malePinObject->SetActive(false);
    EXPECT_FALSE(point.CanAttach());
    EXPECT_FALSE(point.CanPickUp());
}

TEST(AttachementPointsController, LeavingRaisesNoneOnceStayingRaisesNothingAndPickUpClears) {
    CableScene t;
    SocketBoard b(t);
    TraceCapture trace;
    CableTipView& tip = CableScene::TipEnd(*b.cable);
    InputController::CablePickedUp.Raise(&tip);  // nothing stored: nothing raised
    // The event marks a change of choice, not a drag: three reports over Near give one event, and
    // three far away give one null.
    for (int i = 0; i < 3; ++i) b.DragOver(b.near->GetConnectPosition());
    for (int i = 0; i < 3; ++i) b.DragOver(engine::Vec3(5.0f, 0.0f, 5.0f));
    b.DragOver(b.near->GetConnectPosition());
    // The first release clears the stored socket and raises null. The second finds nothing stored
    // and adds no event, which is why the list ends after four entries.
    InputController::CableReleased.Raise(&tip);
    InputController::CableReleased.Raise(&tip);
    EXPECT_THAT(trace.Texts("AttachementPointsController"),
                ElementsAre("AttachementPointsController.ClosestAttachementPointChanged(Segment/Near/Point)",
                            "AttachementPointsController.ClosestAttachementPointChanged(null)",
                            "AttachementPointsController.ClosestAttachementPointChanged(Segment/Near/Point)",
                            "AttachementPointsController.ClosestAttachementPointChanged(null)"));
}

TEST(AttachementPoint, AFlightsEndLinksBothSidesAndRemovingOneLinkUnplugsBoth) {
    CableScene t;
    SocketBoard b(t);
    AttachementPoint& tipPoint = *CableScene::TipEnd(*b.cable).attachementPoint;
    TraceCapture trace;
    // Stands for the end of the tip's flight to the socket. Each side then has its own joint,
    // connected to the body of the other.
    CableTipView::MagnetingFinished.Raise(&tipPoint, b.near);
    EXPECT_TRUE(tipPoint.IsAttached());
    EXPECT_TRUE(b.near->IsAttached());
    EXPECT_EQ(tipPoint.joint()->connectedBody, b.near->GetAssosiatedRigidbody());
    EXPECT_EQ(b.near->joint()->connectedBody, tipPoint.GetAssosiatedRigidbody());
    EXPECT_TRUE(tipPoint.assosiatedConnector->IsAttached());
    // The joints exist and name their bodies at once, but isLinked is read only after a physics
    // step.
    t.Step();
    EXPECT_TRUE(tipPoint.joint()->isLinked());

    // Only the socket's joint is removed by this call. The tip's joint has to follow during the
    // next frames, or the cable would stay plugged in on one side.
    b.near->ForceBreakJoint();
    EXPECT_TRUE(b.near->IsAttached()) << "a removed link is found until the end of the frame";
    t.Step(3);
    EXPECT_FALSE(tipPoint.IsAttached());
    EXPECT_FALSE(b.near->IsAttached());
    EXPECT_EQ(tipPoint.GetAttachementPointConnectedTo(), nullptr);
    // The connectors keep their own record of who is attached to whom, so it must be cleared along
    // with the joints; a stale entry would still count as a connection.
    EXPECT_FALSE(tipPoint.assosiatedConnector->IsHardAttachedTo(b.near->assosiatedConnector));
    const auto& attached = tipPoint.assosiatedConnector->GetAttachedConnectors();
    EXPECT_EQ(std::count(attached.begin(), attached.end(), b.near->assosiatedConnector), 0);
    // Each link and each unlink appears twice, once for each side, and both events of a pair name
    // different points.
    EXPECT_THAT(trace.Texts("AttachementPoint."),
                ElementsAre("AttachementPoint.Attached(Segment/Near/Point)",
                            "AttachementPoint.Attached(Segment/Cable/TipEnd/Point)",
                            "AttachementPoint.Detached(Segment/Near/Point)",
                            "AttachementPoint.Detached(Segment/Cable/TipEnd/Point)"));
    EXPECT_THAT(trace.Texts("ElectroColorConnector"),
                ElementsAre("ElectroColorConnector.ConnectionEstablished()", "ElectroColorConnector.ConnectionEstablished()",
                            "ElectroColorConnector.ConnectionLost()", "ElectroColorConnector.ConnectionLost()"));
}

TEST(AttachementPoint, ForceDetachRemovesBothLinksAndAFinishedSegmentsLinksCannotBreak) {
    CableScene t;
    SocketBoard b(t);
    AttachementPoint& tipPoint = *CableScene::TipEnd(*b.cable).attachementPoint;
    CableTipView::MagnetingFinished.Raise(&tipPoint, b.far);
    // Finishing the segment lifts the break limit of both joints to the largest float. The two
    // checks below compare with the same value, once by name and once as a number.
    SegmentsController::SegmentFinished.Raise(b.segment, 0);
    EXPECT_EQ(tipPoint.joint()->breakForce, std::numeric_limits<float>::max());
    EXPECT_EQ(b.far->joint()->breakForce, 3.4028235e38f);
    // Called on the tip alone, this marks both joints for removal at once. The raised break limit
    // does not hold against an explicit detach.
    tipPoint.ForceDetach();
    EXPECT_TRUE(tipPoint.joint()->isDestroyPending());
    EXPECT_TRUE(b.far->joint()->isDestroyPending());
    t.Step(2);
    EXPECT_FALSE(b.far->isConnected());
    EXPECT_FALSE(tipPoint.isConnected());
    tipPoint.ForceBreakJoint();  // nothing left to remove
    tipPoint.ForceDetach();
    t.Step();
}

TEST(AttachementPointMover, SlidesWhileFreeStopsWhilePluggedAndResumesFromThere) {
    CableScene t;
    engine::Node& root = t.scene().CreateNode("Segment");
    engine::Node& rail = t.scene().CreateNode("Rail", &root);
    // The mover is a child of the rail, so its local position is the distance slid along the rail.
    engine::Node& moverNode = t.scene().CreateNode("Mover", &rail);
    AttachementPoint& socket = t.Socket("Socket", &moverNode, {0.0f, 0.0f, 0.0f});
    auto& mover = moverNode.AddComponent<AttachementPointMover>([](AttachementPointMover& m) {
        m.moveDistance = 2.0f;
        m.timeOffset = 0.0f;
        m.speedMultiplier = 2.0f;
    });
    AttachementPoint& other = t.Socket("Other", &root, {5.0f, 0.0f, 0.0f}, engine::kWorldForward, true);
    // sin(0) * 0.5 + 0.5 = 0.5 of the distance at the start; a quarter turn later the far end.
    t.Step();
    const float frequency = t.pointsConfig.movingFrequency;
    // Maps the sine from -1..1 to 0..1 and then to the move distance of 2: a sine of 0 gives 1, a
    // sine of 1 gives 2 and a sine of -1 gives 0. With speedMultiplier at 2, the mover's time runs
    // at twice the frame time.
    auto expected = [&](float moverTime) { return (std::sin(moverTime * frequency) * 0.5f + 0.5f) * 2.0f; };
    EXPECT_NEAR(mover.node().localPosition().z, expected(2.0f * t.frameTime()), 1e-4f);
    t.StepSeconds(1.0f);
    const float stoppedAt = mover.node().localPosition().z;
    // One step and then one second at 60 frames make 61 steps. The tolerance is wider than before
    // because rounding adds up over them.
    EXPECT_NEAR(stoppedAt, expected(2.0f * t.frameTime() * 61.0f), 1e-3f);

    CableTipView::MagnetingFinished.Raise(&other, &socket);
    EXPECT_FALSE(mover.isMoving());
    t.StepSeconds(1.0f);
    // Exact equality is intended: while plugged the position must not change at all.
    EXPECT_EQ(mover.node().localPosition().z, stoppedAt);

    socket.ForceBreakJoint();
    // The removal needs some of these frames before the socket counts as free, and the mover must
    // then have moved within the rest.
    t.Step(3);
    EXPECT_TRUE(mover.isMoving());
    EXPECT_GT(std::abs(mover.node().localPosition().z - stoppedAt), 0.0f);
    // A reset puts the mover's time back to the start, so one step later it stands where it stood
    // after the very first step.
    mover.ResetObject();
    t.Step();
    EXPECT_NEAR(mover.node().localPosition().z, expected(2.0f * t.frameTime()), 1e-4f);
}

TEST(AttachementPointBlinkController, BlinksTheSocketAboutToBeTakenUnlessSwitchedOffOrHidden) {
    struct Case {
        bool debugNoBlink;
        bool hidden;
        float expected;
    };
    // The mesh blinks only if neither the debug switch nor hiding prevents it, so just the first
    // case expects 1.
    for (const Case& c : {Case{false, false, 1.0f}, Case{true, false, 0.0f}, Case{false, true, 0.0f}}) {
        CableScene t;
        // The switch is stored before the blink controller is added, so it is in force from the
        // start.
        if (c.debugNoBlink) t.store().SetInt("DEBUG_NOBLING", 1);
        AttachementPoint& socket = t.Socket("Socket", nullptr, {0.0f, 0.0f, 0.0f});
        engine::Node& meshNode = t.scene().CreateNode("Mesh", &socket.node());
        if (c.hidden) meshNode.SetActive(false);
        auto& renderer = meshNode.AddComponent<engine::MeshRenderer>();
        // Gives the renderer one material slot, which GetMaterial(0) needs.
        renderer.sharedMaterials.resize(1);
        meshNode.AddComponent<AttachementPointBlinkController>();
        AttachementPointsController::ClosestAttachementPointChanged.Raise(&socket);
        EXPECT_EQ(renderer.GetMaterial(0).GetFloat("_Animate"), c.expected);
        // With no socket chosen any more, the value must be 0 in all three cases, including the
        // one that was blinking.
        AttachementPointsController::ClosestAttachementPointChanged.Raise(nullptr);
        EXPECT_EQ(renderer.GetMaterial(0).GetFloat("_Animate"), 0.0f);
    }
}

}  // namespace
}  // namespace wirecity
