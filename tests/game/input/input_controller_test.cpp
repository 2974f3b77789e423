/*
 * Plays a finger on a small board and checks which cable tip InputController selects, when it
 * picks the tip up, and how it lets go. A test furnishes an InputBoard with cables and sockets,
 * calls Start, then presses, drags and lifts at world points that are turned into pixels; each
 * such call also steps the scene. Results are read from the controller, the tip and the socket,
 * and from the trace of events. Static events of segments, windows and restarts are raised by hand
 * to break into a drag. At the default 60 frames a second, frame counts stand for the times that
 * the tests check.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/cables/attachement_points_controller.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/reseting_controller.h"
#include "game/input/input_controller.h"
#include "game/ui/physical_button_controller.h"
#include "game/ui/quit_game_window.h"
#include "game/ui/settings_window.h"
#include "game/ui/window.h"
#include "tests/game/cables/cable_test_support.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::CableScene;
using testing::TraceCapture;

// A floor seen from straight above, the input and socket controllers, and a segment root that
// the test furnishes before starting it. The pointer is put on world points through the camera.
struct InputBoard {
    // The camera looks straight down from above the origin. Both controllers are spawned here,
    // before Start, so that they are already in place when the segment starts.
    explicit InputBoard(CableScene& scene, float cameraHeight = 8.0f) : t(scene) {
        t.Slab("Floor", "StageFloor");
        engine::Node& eye = t.scene().CreateNode("Camera");
        eye.SetTag("MainCamera");
        eye.SetPosition({0.0f, cameraHeight, 0.0f});
        eye.SetRotation(engine::QuatFromEulerDegrees({90.0f, 0.0f, 0.0f}));
        camera = &eye.AddComponent<engine::Camera>();
        root = &t.scene().CreateNode("Segment");
        input = &t.Spawn<InputController>("InputController");
        points = &t.Spawn<AttachementPointsController>("AttachementPointsController");
    }

    // Call this after the cables and sockets have been added. The extra step lets the new objects
    // run one frame before the first touch.
    void Start() {
        segment = &t.StartSegment(*root);
        t.Step();
    }

    // A short cable lying on the floor whose end tip rests at (x, z).
    CableTipView& TipAt(float x, float z) {
        // The cable's node is placed 3 units back so that its end tip comes to lie at z. Names
        // count up in the order of calls, Cable1, Cable2 and so on, and the traces are compared
        // with them.
        CableView& cable = t.Cable("short", root, {x, 0.12f, z - 3.0f});
        cable.node().SetName("Cable" + std::to_string(++_cables));
        return CableScene::TipEnd(cable);
    }

    // Viewport coordinates run from 0 to 1 and are stretched to a screen of 1080 by 1920. The
    // origin lies under the camera at (0.5, 0.5), which gives pixel (540, 960).
    engine::Vec2 ScreenOf(const engine::Vec3& world) const {
        const engine::Vec3 v = camera->WorldToViewportPoint(world);
        return {v.x * 1080.0f, v.y * 1920.0f};
    }
    // The floor point whose drag target the socket's first probe meets.
    engine::Vec3 FloorBefore(const AttachementPoint& socket) const {
        // A dragged tip aims ahead of the finger along z by the sum of these two offsets, so the
        // finger has to stay that much short of the socket. If they were 0.5 and 0.2, a socket at
        // z 1.5 would want the finger at 0.8.
        const float ahead = t.inputConfig.targetPointForwardOffset + t.cableConfig.floorMovementDisplacement;
        const engine::Vec3 s = socket.GetConnectPosition();
        return {s.x, 0.0f, s.z - ahead};
    }

    // The touch is injected once, before the first of the frames; the others run without a new
    // pointer event.
    void Press(const engine::Vec3& world, int frames = 1) {
        engine::Input::InjectPointer(engine::PointerPhase::Began, ScreenOf(world));
        t.Step(frames);
    }
    void Move(const engine::Vec3& world, int frames = 1) {
        engine::Input::InjectPointer(engine::PointerPhase::Held, ScreenOf(world));
        t.Step(frames);
    }
    // Moves in small pixel steps, as a finger does.
    void Drag(const engine::Vec3& from, const engine::Vec3& to, int frames) {
        // Starts one part beyond from and ends exactly on to, one frame for each part.
        for (int i = 1; i <= frames; ++i) Move(glm::mix(from, to, float(i) / float(frames)));
    }
    // Lifts where the pointer last was, so that the lift itself adds no travel.
    void Lift(int frames = 1) {
        engine::Input::InjectPointer(engine::PointerPhase::Ended, engine::Input::pointerPosition());
        t.Step(frames);
    }

    CableScene& t;
    engine::Camera* camera = nullptr;
    engine::Node* root = nullptr;
    InputController* input = nullptr;
    AttachementPointsController* points = nullptr;
    SegmentView* segment = nullptr;

private:
    int _cables = 0;
};

const engine::Vec3 kOrigin(0.0f);

TEST(InputController, ATouchWhoseRayMeetsNoFloorWithinReachSelectsNothing) {
    CableScene t;
    // Puts the plain config back before the controller is spawned. With it the ray does not get
    // down to the floor from a height of 6, whereas the scene's own config serves the higher
    // cameras below.
    t.inputConfig = InputConfig{};
    InputBoard b(t, 6.0f);
    // The tip lies right under the touch, so distance to the tip cannot be the reason why nothing
    // is selected.
    b.TipAt(0.0f, 0.0f);
    b.Start();
    TraceCapture trace;
    b.Press(kOrigin, 30);
    b.Lift();
    EXPECT_THAT(trace.Texts("InputController"), IsEmpty());
}

// Distances are compared as squares: a plugged tip has 1 added, and nothing above 4 is taken. The
// first row is the one that needs the addition, since by bare distance 1.44 would beat 2.25.
TEST(InputController, SelectsTheNearestTipCountingPluggedOnesFartherAndNoneBeyondReach) {
    struct Case {
        float freeDistance;
        float pluggedDistance;
        const char* selected;
    };
    const Case cases[] = {
        {1.5f, 1.2f, "Cable1"},   // 2.25 < 1.44 + 1
        {2.1f, 1.0f, "Cable2"},   // the free one is out of reach; 1 + 1 <= 4
        {2.1f, 1.8f, nullptr},    // 3.24 + 1 > 4
        {1.3f, 1.5f, "Cable1"},
    };
    for (const Case& c : cases) {
        CableScene t;
        InputBoard b(t);
        b.TipAt(c.freeDistance, 0.0f);
        CableTipView& plugged = b.TipAt(-c.pluggedDistance, 0.0f);
        AttachementPoint& socket = t.Socket("Socket", b.root, plugged.GetGrabPosition());
        b.Start();
        // Raising the event by hand plugs the tip in without a flight. It comes after Start, and
        // the five frames let the joint settle before the touch.
        CableTipView::MagnetingFinished.Raise(plugged.attachementPoint, &socket);
        t.Step(5);
        b.Press(kOrigin);
        const CableTipView* selected = b.input->selectedView();
        if (c.selected) {
            ASSERT_NE(selected, nullptr) << c.freeDistance << " " << c.pluggedDistance;
            EXPECT_EQ(selected->cable()->node().name(), c.selected) << c.freeDistance << " " << c.pluggedDistance;
        } else {
            EXPECT_EQ(selected, nullptr) << c.freeDistance << " " << c.pluggedDistance;
        }
        b.Lift();
    }
}

// Both tips are 1 unit from the touch, so only their order in the segment can decide.
TEST(InputController, OfTwoTipsAsNearTheEarlierInTheSegmentWinsAndHiddenPinsAreNeverSelected) {
    CableScene t;
    InputBoard b(t);
    CableTipView& first = b.TipAt(1.0f, 0.0f);
    CableTipView& second = b.TipAt(-1.0f, 0.0f);
    b.Start();
    b.Press(kOrigin);
    EXPECT_EQ(b.input->selectedView(), &first);
    b.Lift();
    // Both pins of the first tip are hidden. It would still win by order, so selecting the second
    // shows that hidden tips are left out before distances are compared.
    first.attachementPoint->malePinObject->SetActive(false);
    first.attachementPoint->femalePinObject->SetActive(false);
    b.Press(kOrigin);
    EXPECT_EQ(b.input->selectedView(), &second);
    b.Lift();
}

// A held touch counts its own frame too: 40 frames make 0.667 s, the first sum to reach 0.66, so
// 39 more are needed after the touch. A delay of zero never picks up a still finger, and travel
// picks up in the next frame even with a negative delay.
TEST(InputController, HoldingStillPicksUpAfterTheDelayAndAnyTravelAtOnce) {
    struct Case {
        float delay;
        bool move;
        int framesToPickUp;  // after the touch's own frame; -1: never within two seconds
    };
    for (const Case& c : {Case{0.66f, false, 39}, Case{0.66f, true, 1}, Case{0.0f, false, -1}, Case{-1.0f, true, 1}}) {
        CableScene t;
        t.inputConfig.selectCableDelay = c.delay;
        InputBoard b(t);
        CableTipView& tip = b.TipAt(0.3f, 0.0f);
        b.Start();
        TraceCapture trace;
        b.Press(kOrigin);
        ASSERT_EQ(b.input->selectedView(), &tip);
        int frames = 0;
        // The limit of 120 frames is two seconds, after which a tip still not picked up is
        // reported as -1.
        while (!b.input->controlledView() && frames < 120) {
            if (c.move) b.Move(engine::Vec3(0.2f, 0.0f, 0.0f));
            else b.Move(kOrigin);
            ++frames;
        }
        EXPECT_EQ(b.input->controlledView() ? frames : -1, c.framesToPickUp) << c.delay << " " << c.move;
        if (c.framesToPickUp > 0) {
            // While it is carried, the tip is moved by the controller and not by physics, so its
            // body is kinematic.
            EXPECT_TRUE(tip.body()->isKinematic);
            EXPECT_THAT(trace.Texts("InputController.CablePickedUp"), ::testing::SizeIs(1));
        }
        b.Lift();
        EXPECT_EQ(b.input->selectedView(), nullptr);
        EXPECT_EQ(b.input->controlledView(), nullptr);
    }
}

TEST(InputController, ReleasingOverTheChosenSocketPlugsTheTipInAndElsewhereLetsItFall) {
    for (bool overSocket : {true, false}) {
        CableScene t;
        InputBoard b(t);
        CableTipView& tip = b.TipAt(0.0f, 0.0f);
        AttachementPoint& socket = t.Socket("Socket", b.root, {1.5f, 0.3f, 1.5f});
        b.Start();
        TraceCapture trace;
        b.Press(tip.GetGrabPosition());
        const engine::Vec3 goal = overSocket ? b.FloorBefore(socket) : engine::Vec3(-1.5f, 0.0f, 0.5f);
        b.Drag(tip.GetGrabPosition(), goal, 30);
        // Ten more frames at the goal let the choice of socket come to rest before the lift.
        b.Move(goal, 10);
        EXPECT_EQ(b.input->currentAttachementPoint(), overSocket ? &socket : nullptr);
        b.Lift();
        t.StepSeconds(0.6f);
        EXPECT_EQ(socket.IsAttached(), overSocket);
        EXPECT_EQ(tip.attachementPoint->IsAttached(), overSocket);
        // After 0.6 s the body is back under physics in both cases, whether the tip is plugged in
        // or has fallen.
        EXPECT_FALSE(tip.body()->isKinematic);
        const auto texts = trace.Texts("InputController");
        // Other events may lie between the pickup and the release, so two are checked from the
        // front and two from the back. The size check keeps these accesses within the list.
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts.front(), "InputController.CableSelected(Segment/Cable1/TipEnd)");
        EXPECT_EQ(texts[1], "InputController.CablePickedUp(Segment/Cable1/TipEnd)");
        EXPECT_EQ(texts[texts.size() - 2], "InputController.CableDeselected(Segment/Cable1/TipEnd)");
        EXPECT_EQ(texts.back(), "InputController.CableReleased(Segment/Cable1/TipEnd)");
        EXPECT_THAT(trace.Texts("CableTipView.Attached"), ::testing::SizeIs(overSocket ? 1 : 0));
    }
}

// At ten frames a second a fast finger may reach the socket only in the last frame of the drag,
// so the tip never hovered before it: the flight still starts where the tip is, not at an old
// pose (or the origin), which would leap the tip away and tear the cable's other end out.
TEST(InputController, ALiftInTheFrameAfterTheSocketIsFirstChosenFliesFromWhereTheTipIs) {
    // The two rates cover a drag of fine steps and one of coarse steps; the scene and the flight
    // loop below both use the same frame time.
    for (const float frameTime : {1.0f / 64.0f, 0.1f}) {
        SCOPED_TRACE(frameTime);
        CableScene t(frameTime);
        InputBoard b(t, 16.0f);
        CableTipView& tip = b.TipAt(-4.5f, 5.0f);
        CableTipView& start = CableScene::TipStart(*tip.cable());
        // The other end is plugged into a socket of its own, because a leap of the tip would show
        // by pulling it out.
        AttachementPoint& home = t.Socket("Home", b.root, start.GetGrabPosition());
        AttachementPoint& socket = t.Socket("Socket", b.root, {-2.5f, 0.3f, 4.5f});
        b.Start();
        CableTipView::MagnetingFinished.Raise(start.attachementPoint, &home);
        t.StepSeconds(0.2f);
        ASSERT_TRUE(home.IsAttached());
        b.Press(tip.GetGrabPosition());
        // A small move picks the tip up while no socket is chosen yet, which the two asserts
        // confirm before the jump.
        b.Move(tip.GetGrabPosition() + engine::Vec3(0.3f, 0.0f, 0.0f), 3);
        ASSERT_EQ(b.input->controlledView(), &tip);
        ASSERT_EQ(b.input->currentAttachementPoint(), nullptr);
        // A single frame carries the finger all the way to the socket, and the lift follows in the
        // next one. This is the case in which no hover pose has been set.
        b.Move(b.FloorBefore(socket));
        ASSERT_EQ(b.input->currentAttachementPoint(), &socket);
        b.Lift();
        ASSERT_TRUE(tip.isAttaching());
        const engine::Vec3 released = tip.GetGrabPosition();
        // On the way to the socket the tip can never be farther from its release point than the
        // socket is. A larger distance means it set out from somewhere else.
        const float way = glm::distance(released, socket.GetConnectPosition());
        float farthest = 0.0f;
        // At 1/64 s this makes 39 passes, since 38/64 is still below 0.6.
        for (float flown = 0.0f; flown < 0.6f; flown += frameTime) {
            t.Step();
            farthest = std::max(farthest, glm::distance(tip.GetGrabPosition(), released));
        }
        EXPECT_LE(farthest, way + 1e-3f) << "the tip flies from where it was let go towards the socket";
        EXPECT_TRUE(socket.IsAttached());
        EXPECT_TRUE(home.IsAttached()) << "the cable's other end stays plugged";
    }
}

TEST(InputController, RestingOverTheChosenSocketForASecondReleasesUnlessTheSocketForbidsIt) {
    for (bool forbidden : {false, true}) {
        CableScene t;
        InputBoard b(t);
        CableTipView& tip = b.TipAt(0.0f, 0.0f);
        AttachementPoint& socket = t.Socket("Socket", b.root, {1.5f, 0.3f, 1.5f});
        socket.disableAutoAttaching = forbidden;
        b.Start();
        b.Press(tip.GetGrabPosition());
        b.Drag(tip.GetGrabPosition(), b.FloorBefore(socket), 20);
        ASSERT_EQ(b.input->currentAttachementPoint(), &socket);
        // Fifty frames are 0.83 s, short of the second; fifteen more bring the rest to 1.08 s. A
        // socket that forbids it keeps the tip in the hand past that time.
        b.Move(b.FloorBefore(socket), 50);
        EXPECT_NE(b.input->controlledView(), nullptr) << "not yet a second";
        b.Move(b.FloorBefore(socket), 15);
        EXPECT_EQ(b.input->controlledView() == nullptr, !forbidden);
        t.StepSeconds(0.6f);
        EXPECT_EQ(socket.IsAttached(), !forbidden);
    }
}

TEST(InputController, OverTheStageBoundsTheTipKeepsItsGoalAndTheRestingTimerStands) {
    CableScene t;
    InputBoard b(t);
    CableTipView& tip = b.TipAt(0.0f, 0.0f);
    AttachementPoint& socket = t.Socket("Socket", b.root, {1.5f, 0.3f, 1.5f});
    // A slab on the StageBounds layer, lying off to the side of the path from tip to socket.
    engine::Node& edge = t.Slab("Edge", "StageBounds", 0.5f, engine::Vec3(1.0f, 0.5f, 1.0f));
    edge.SetPosition({-2.0f, 0.25f, -1.0f});
    b.Start();
    b.Press(tip.GetGrabPosition());
    b.Drag(tip.GetGrabPosition(), b.FloorBefore(socket), 20);
    b.Move(b.FloorBefore(socket), 36);  // 0.6 s of rest
    const engine::Vec3 goal = tip.targetPosition();
    // Another 0.6 s pass over the bounds. If the timer ran on there, the rest would reach 1.2 s
    // and the tip would be let go.
    b.Move(engine::Vec3(-2.0f, 0.5f, -1.0f), 36);
    EXPECT_NEAR(glm::length(tip.targetPosition() - goal), 0.0f, 1e-4f);
    EXPECT_NE(b.input->controlledView(), nullptr);
    // Half a second more makes 1.1 s and releases the tip. Had the timer been set back to zero,
    // 0.5 s would not be enough.
    b.Move(b.FloorBefore(socket), 30);  // the rest goes on from 0.6 s
    EXPECT_EQ(b.input->controlledView(), nullptr);
}

TEST(InputController, ASegmentThatFinishesDuringADragReleasesTheTipAndInputWaitsForTheNext) {
    CableScene t;
    InputBoard b(t);
    CableTipView& tip = b.TipAt(0.0f, 0.0f);
    AttachementPoint& socket = t.Socket("Socket", b.root, {1.5f, 0.3f, 1.5f});
    b.Start();
    b.Press(tip.GetGrabPosition());
    b.Drag(tip.GetGrabPosition(), b.FloorBefore(socket), 20);
    // The release happens while the event is handled, before another frame, and counts as a normal
    // lift: the chosen socket gets the tip.
    SegmentsController::SegmentFinished.Raise(b.segment, 0);
    EXPECT_FALSE(b.input->canGrabCables());
    EXPECT_EQ(b.input->controlledView(), nullptr);
    EXPECT_TRUE(tip.isAttaching()) << "a socket was chosen, so it plugs in";
    t.StepSeconds(0.6f);
    TraceCapture trace;
    b.Lift();
    // A full second of pressing right on the tip raises no event, as grabbing stays off until a
    // segment starts.
    b.Press(tip.GetGrabPosition(), 60);
    EXPECT_THAT(trace.Texts("InputController"), IsEmpty());
    b.Lift();
    SegmentsController::SegmentStarted.Raise(b.segment, 1);
    b.Press(tip.GetGrabPosition());
    // The tip is now plugged in, which adds 1 to its squared distance of about 0, well within
    // reach.
    EXPECT_EQ(b.input->selectedView(), &tip);
}

TEST(InputController, ARebuildDuringADragLetsGoAndForgetsTheOldBoardsTips) {
    CableScene t;
    InputBoard b(t);
    CableTipView& tip = b.TipAt(0.0f, 0.0f);
    b.Start();
    b.Press(tip.GetGrabPosition());
    b.Move(engine::Vec3(0.3f, 0.0f, 0.3f), 3);
    ASSERT_EQ(b.input->controlledView(), &tip);
    // Copied now because the tip is destroyed with the board and must not be asked for its
    // position later.
    const engine::Vec3 where = tip.GetGrabPosition();
    // An empty list stands for a board about to be replaced. The controllers must drop their
    // pointers to tips and sockets here, since the nodes behind them are destroyed next.
    SegmentsController::SegmentsSpawned.Raise({});
    EXPECT_EQ(b.input->controlledView(), nullptr);
    EXPECT_FALSE(tip.body()->isKinematic);
    EXPECT_TRUE(b.points->attachementPointsOnStage().empty());
    t.scene().Destroy(*b.root);
    t.Step();
    TraceCapture trace;
    b.Lift();
    // Presses where the old tip was; a pointer kept by mistake would be found and used here.
    b.Press(where, 30);
    EXPECT_THAT(trace.Texts("InputController"), IsEmpty());
}

TEST(InputController, BlockedInputAndCutCablesStopTheFingerUntilLetAgain) {
    CableScene t;
    InputBoard b(t);
    CableTipView& tip = b.TipAt(0.0f, 0.0f);
    b.Start();
    b.Press(tip.GetGrabPosition());
    b.Move(engine::Vec3(0.3f, 0.0f, 0.3f), 3);
    ASSERT_EQ(b.input->controlledView(), &tip);
    // Damage takes the tip out of the hand and turns grabbing off at once, with no step needed;
    // the restart turns it on again. The input block switches the same answer both ways.
    b.input->OnCableDamaged(tip.cable());
    EXPECT_EQ(b.input->controlledView(), nullptr);
    EXPECT_FALSE(b.input->canGrabCables());
    ResetingController::SegmentRestarted.Raise(false);
    EXPECT_TRUE(b.input->canGrabCables());
    SettingsWindow::RequestInputBlock.Raise(true);
    EXPECT_FALSE(b.input->canGrabCables());
    SettingsWindow::RequestInputBlock.Raise(false);
    EXPECT_TRUE(b.input->canGrabCables());
    b.Lift();
}

// The two windows that stop the board: the settings, opened by its button, and the quit prompt,
// opened by the back key.
struct BlockingWindows {
    explicit BlockingWindows(CableScene& t) : t(t) {
        t.scene().CreateNode("Keys").AddComponent<PhysicalButtonController>(
            [](PhysicalButtonController& c) { c.handledKeys = {27}; });
        // The settings window has to be made before the quit prompt, whose list of blocking
        // pop-ups takes its pointer.
        settings = &Make("Settings");
        settings->node().AddComponent<SettingsWindow>();
        quit = &Make("Quit");
        quit->node().AddComponent<QuitGameWindow>([this](QuitGameWindow& q) { q.blockingPopUps = {settings}; });
    }
    // Skipping the animation makes opening and closing take effect without waiting for it.
    Window& Make(const std::string& name) {
        engine::Node& node = t.scene().CreateNode(name);
        node.AddComponent<engine::RectTransform>();
        node.AddComponent<engine::CanvasGroup>();
        return node.AddComponent<Window>([](Window& w) { w.skipAnimation = true; });
    }
    void Open(bool backKey) {
        if (!backKey) {
            settings->Open();
            return;
        }
        // The key goes down, one frame sees it, and then it goes up, ready for another press.
        engine::Input::InjectKey(27, true);
        t.Step();
        engine::Input::InjectKey(27, false);
    }
    void Close(bool backKey) {
        // The quit prompt is closed by the same key that opened it, so closing is a second press.
        if (backKey) Open(true);
        else settings->Close();
        t.Step();
    }
    CableScene& t;
    Window* settings = nullptr;
    Window* quit = nullptr;
};

TEST(InputController, AWindowOpeningDuringADragLetsTheTipGoWhereItIsUnplugged) {
    for (const bool backKey : {false, true}) {
        CableScene t;
        InputBoard b(t);
        BlockingWindows windows(t);
        CableTipView& tip = b.TipAt(0.0f, 0.0f);
        AttachementPoint& socket = t.Socket("Socket", b.root, {1.5f, 0.3f, 1.5f});
        b.Start();
        TraceCapture trace;
        b.Press(tip.GetGrabPosition());
        b.Drag(tip.GetGrabPosition(), b.FloorBefore(socket), 20);
        ASSERT_EQ(b.input->currentAttachementPoint(), &socket);
        // A socket is chosen at this moment, yet the tip must fall free. This differs from a
        // finished segment, which plugs it in.
        windows.Open(backKey);
        EXPECT_EQ(b.input->controlledView(), nullptr) << backKey;
        EXPECT_EQ(b.input->selectedView(), nullptr) << backKey;
        EXPECT_FALSE(tip.body()->isKinematic) << backKey;
        // Ninety frames are 1.5 s, longer than the rest that would release a carried tip into the
        // socket, so a drag that went on unseen would be noticed.
        b.Move(b.FloorBefore(socket), 90);  // the finger rests over the socket behind the window
        b.Lift();
        t.StepSeconds(0.6f);
        EXPECT_FALSE(socket.IsAttached()) << backKey;
        EXPECT_THAT(trace.Texts("CableTipView.Attached"), IsEmpty()) << backKey;
        auto texts = trace.Texts("InputController.Cable");
        // Events about the target position come in numbers that depend on the length of the drag.
        // Without them four remain: selected, picked up, deselected and released.
        std::erase_if(texts, [](const std::string& text) { return text.find("TargetPosition") != std::string::npos; });
        ASSERT_EQ(texts.size(), 4u) << backKey;
        EXPECT_EQ(texts[2], "InputController.CableDeselected(Segment/Cable1/TipEnd)");
        EXPECT_EQ(texts[3], "InputController.CableReleased(Segment/Cable1/TipEnd)");
        windows.Close(backKey);
        EXPECT_TRUE(b.input->canGrabCables()) << backKey;
        // Closing the window must leave the controller ready, so a new touch on the same tip is
        // tried.
        b.Press(tip.GetGrabPosition());
        EXPECT_EQ(b.input->selectedView(), &tip) << backKey;
        b.Lift();
    }
}

TEST(InputController, ATouchThatEndsWhileInputIsBlockedLeavesNoCableHighlighted) {
    CableScene t;
    InputBoard b(t);
    CableTipView& first = b.TipAt(-1.0f, 0.0f);
    CableTipView& second = b.TipAt(1.5f, 0.0f);
    b.Start();
    TraceCapture trace;
    b.Press(first.GetGrabPosition());
    ASSERT_EQ(b.input->selectedView(), &first);
    // Blocking comes between touch and lift, so the usual end of a touch falls in a time when
    // input is off.
    SettingsWindow::RequestInputBlock.Raise(true);
    b.Lift();
    SettingsWindow::RequestInputBlock.Raise(false);
    b.Press(second.GetGrabPosition());
    b.Lift();
    // Each selection is matched by exactly one deselection, although both the block and the lift
    // could have ended the first. No pickup appears, because each touch is short and does not
    // travel.
    EXPECT_THAT(trace.Texts("InputController"), ElementsAre("InputController.CableSelected(Segment/Cable1/TipEnd)",
                                                            "InputController.CableDeselected(Segment/Cable1/TipEnd)",
                                                            "InputController.CableSelected(Segment/Cable2/TipEnd)",
                                                            "InputController.CableDeselected(Segment/Cable2/TipEnd)"));
    // The highlight is a value on the cable's material, so it is read there too, apart from the
    // events.
    EXPECT_EQ(first.cable()->meshRenderer()->material().GetFloat("_Animate"), 0.0f);
}

}  // namespace
}  // namespace wirecity
