/*
 * Steps laser beams, cables and the controller that cuts them through an ObstacleScene, and judges
 * them by their state and by the frames in which traced events were raised. The cutting tests
 * start the segment, since beams are off until then, step on until the first contact, and count
 * frames from there. They follow a cut through the hidden cable, its two pieces and the failure a
 * second later, and try what breaks that chain: leaving the beam, a finished segment, a rebuild
 * and a restart. The last tests cover the beam itself, switching between beams, and obstacles
 * driven by applying colours to their connector.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/cables/damaged_cable.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/stages_controller.h"
#include "game/obstacles/laser_beam.h"
#include "game/obstacles/powered_obstacle_connector.h"
#include "tests/game/obstacles/obstacle_test_support.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::ObstacleScene;
using testing::TraceCapture;
using testing::TracedEvent;

constexpr int kSecond = ObstacleScene::kFramesPerSecond;
// Because the frame of first contact counts, a test that has just stepped to that contact needs
// kCutFrames - 1 further steps to reach the cut.
constexpr int kCutFrames = 3 * kSecond;  // frames of contact that cut, the first one included

// The frame of the first raise of event, if any.
std::optional<int> FrameOf(const std::vector<TracedEvent>& events, const std::string& text) {
    for (const TracedEvent& e : events) {
        if (e.Text() == text) return e.frame;
    }
    return std::nullopt;
}

// Compares the whole text, arguments included, so CuttingInProgress(true) and
// CuttingInProgress(false) are counted apart.
int CountOf(const std::vector<TracedEvent>& events, const std::string& text) {
    return int(std::count_if(events.begin(), events.end(), [&](const TracedEvent& e) { return e.Text() == text; }));
}

// Carries a cable by offset at once, as a reset puts one back.
void Shift(CableView& cable, engine::Vec3 offset) {
    // Each body is kinematic only while it is moved and is given back to the physics at once. All
    // get the same offset, so the cable keeps its shape.
    for (engine::RigidBody* body : cable.cableJoints()) {
        body->isKinematic = true;
        body->node().SetPosition(body->node().position() + offset);
        body->isKinematic = false;
    }
}

// A laser whose beam crosses a short cable lying on the floor, the beam along +x at z = 1.5.
struct CrossedCable {
    // Members are initialised in the order they are declared, and the laser and the cable are both
    // made by t, so t must stay first.
    ObstacleScene t;
    LaserObstacle& laser = t.Laser("laser_1", {-2.0f, 0.0f, 1.5f});
    CableView& cable = t.CableAt({0.0f, 0.1f, 0.0f});
};

TEST(LaserObstaclesController, ACableLeftInTheBeamBlinksIsCutAfterThreeSecondsAndTheStageFailsASecondLater) {
    CrossedCable b;
    TraceCapture trace;
    b.t.StartSegment();
    ASSERT_TRUE(b.t.StepUntilCutting());
    EXPECT_TRUE(b.cable.IsDamaged());
    // The contact frame and these steps make kCutFrames - 1 frames of contact, one short of a cut.
    // The single step after them completes it.
    b.t.Step(kCutFrames - 2);
    EXPECT_TRUE(b.cable.node().activeSelf()) << "2.98 s of contact is not a cut";
    b.t.Step(1);
    EXPECT_FALSE(b.cable.node().activeSelf());
    EXPECT_EQ(b.t.controller->hiddenCable(), &b.cable);
    // Twice the delay of the failure, so that a second request would be caught by the count below.
    b.t.Step(2 * kSecond);

    const auto events = trace.Events();
    const auto cutting = FrameOf(events, "LaserObstaclesController.CuttingInProgress(true)");
    const auto cut = FrameOf(events, "LaserObstaclesController.CableDamaged(Segment/Cable)");
    const auto fail = FrameOf(events, "LaserObstaclesController.StageFailRequested()");
    ASSERT_TRUE(cutting && cut && fail);
    // One less than kCutFrames, as the frame in which the notice was raised is itself the first of
    // contact.
    EXPECT_EQ(*cut - *cutting, kCutFrames - 1);
    EXPECT_EQ(*fail - *cut, kSecond);
    EXPECT_EQ(CountOf(events, "LaserObstaclesController.StageFailRequested()"), 1);
    // The notice ends at the cut, and the beam goes off with it.
    EXPECT_THAT(trace.Texts("LaserObstaclesController.CuttingInProgress"),
                ElementsAre("LaserObstaclesController.CuttingInProgress(true)",
                            "LaserObstaclesController.CuttingInProgress(false)"));
    EXPECT_FALSE(b.laser.laserBeams()[0]->turnedOn());

    // Two pieces meet at the cut node; the one from the cable's first node is turned round.
    const auto& pieces = b.t.controller->spawnedCables();
    // An ASSERT, because the lines below index both pieces.
    ASSERT_EQ(pieces.size(), 2u);
    const auto& joints = b.cable.GetCableJointsTransforms();
    // Both pieces list their joints towards the cut, so back() of one meets back() of the other,
    // and front() of the first piece is the cable's own first joint.
    const engine::Vec3 first = pieces[0]->jointTransforms.front()->position();
    const engine::Vec3 meetA = pieces[0]->jointTransforms.back()->position();
    const engine::Vec3 meetB = pieces[1]->jointTransforms.back()->position();
    EXPECT_LT(glm::length(meetA - meetB), 0.3f);
    EXPECT_LT(glm::length(first - joints.front()->position()), 0.3f);
    // Both the beam and the expected cut lie at z = 1.5, and 0.35 allows for the cut falling on a
    // joint near the beam and not exactly in it.
    EXPECT_NEAR(std::fabs(meetA.z - 1.5f), 0.0f, 0.35f) << "the cut lies in the beam";
    EXPECT_EQ(pieces[0]->node().parent(), b.t.root);
    // Drawn unpowered, whatever colour the cable had.
    EXPECT_EQ(pieces[0]->meshRenderer()->sharedMaterial()->GetColor("_Color"),
              b.t.colors->GetEmptyColor()->GetMaterialForCableSkin(0)->GetColor("_Color"));
}

TEST(LaserObstaclesController, LeavingTheBeamBefore3SecondsIsNoCutAndTheNextContactStartsFromThreeAgain) {
    CrossedCable b;
    TraceCapture trace;
    b.t.StartSegment();
    ASSERT_TRUE(b.t.StepUntilCutting());
    // With the contact frame this makes 186 frames of contact, a few short of a cut.
    b.t.Step(186 - 1);  // 2.9 s of contact
    Shift(b.cable, {0.0f, 0.0f, 4.0f});
    b.t.Step(4);
    EXPECT_FALSE(b.t.controller->cuttingInProgress());
    // The timer runs down from cutCableTime, so the full value means that nothing of the earlier
    // contact is kept.
    EXPECT_EQ(b.t.controller->DamageTimerOf(&b.cable), b.t.lasersConfig.cutCableTime);
    EXPECT_FALSE(b.cable.IsDamaged());

    // The opposite offset puts the cable back across the beam.
    Shift(b.cable, {0.0f, 0.0f, -4.0f});
    ASSERT_TRUE(b.t.StepUntilCutting());
    // If the earlier 2.9 s still counted, the cut would come within these steps and the next check
    // would find the cable hidden.
    b.t.Step(kCutFrames - 2);
    EXPECT_TRUE(b.cable.node().activeSelf());
    b.t.Step(1);
    EXPECT_FALSE(b.cable.node().activeSelf());
    EXPECT_EQ(CountOf(trace.Events(), "LaserObstaclesController.CableDamaged(Segment/Cable)"), 1);
}

TEST(LaserObstaclesController, TwoCablesKeepTheirOwnTimersAndTheSecondStopsStillBlinkingWhenTheFirstIsCut) {
    ObstacleScene t;
    t.Laser("laser_1", {-2.0f, 0.0f, 1.5f});
    // It waits at z = 9, away from both cables, until it is moved.
    LaserObstacle& later = t.Laser("laser_1", {2.0f, 0.0f, 9.0f});  // moved over the second cable after 1 s
    CableView& first = t.CableAt({-1.0f, 0.1f, 0.0f}, "First");
    CableView& second = t.CableAt({3.0f, 0.1f, 0.0f}, "Second");
    t.StartSegment();
    ASSERT_TRUE(t.StepUntilCutting());
    t.Step(kSecond - 1);
    later.node().SetPosition({2.0f, 0.0f, 1.5f});
    // Gives the physics a few frames to report the new contact, and the ASSERT after it catches a
    // contact that never comes.
    for (int i = 0; i < 16 && !second.IsDamaged(); ++i) t.Step();
    ASSERT_TRUE(second.IsDamaged());
    const float secondAtStart = t.controller->DamageTimerOf(&second);
    while (first.node().activeSelf()) t.Step();
    // The second contact began about a second after the first, so about a second should be left on
    // its timer when the first cable is cut. The bound of 0.5 leaves room for the frames the
    // contact took to be noticed.
    const float secondAtCut = t.controller->DamageTimerOf(&second);
    EXPECT_GT(secondAtCut, 0.5f);
    EXPECT_LT(secondAtCut, secondAtStart);
    t.Step(3 * kSecond);
    // Compared for exact equality: the timer has stopped and not merely slowed. The 3 s just
    // stepped are more than it had left, so a running timer would have cut this cable too.
    EXPECT_EQ(t.controller->DamageTimerOf(&second), secondAtCut);
    EXPECT_TRUE(second.node().activeSelf());
    EXPECT_TRUE(second.IsDamaged());
}

TEST(LaserObstaclesController, TheFailureIsRequestedOnceASecondAfterTheCutUnlessTheSegmentFinishesFirst) {
    struct Case {
        std::optional<int> finishAfterCut;  // frames
        int failures;
    };
    // A segment that never finishes fails once. One that finishes a single frame before the
    // failure is due, or in the very frame of the cut, does not fail at all.
    for (const Case& c : {Case{std::nullopt, 1}, Case{kSecond - 1, 0}, Case{0, 0}}) {
        CrossedCable b;
        TraceCapture trace;
        b.t.StartSegment();
        ASSERT_TRUE(b.t.StepUntilCutting());
        while (b.cable.node().activeSelf()) b.t.Step();
        if (c.finishAfterCut) {
            b.t.Step(*c.finishAfterCut);
            SegmentsController::SegmentFinished.Raise(b.t.segment, 0);
        }
        // Well past the one second of delay, so a late request or a repeated one would still be
        // counted.
        b.t.Step(4 * kSecond);
        EXPECT_EQ(CountOf(trace.Events(), "LaserObstaclesController.StageFailRequested()"), c.failures)
            << "finish after " << c.finishAfterCut.value_or(-1) << " frames";
    }
}

TEST(LaserObstaclesController, FromTheCutToTheFailureContactsAreIgnoredAndOthersThanCablesAlways) {
    CrossedCable b;
    // A loose ball in the beam is no cable of the segment.
    engine::Node& ball = b.t.scene().CreateNode("Ball");
    ball.SetPosition({-1.0f, 0.2f, 1.5f});
    // Without gravity the ball keeps its place in the beam.
    ball.AddComponent<engine::RigidBody>([](engine::RigidBody& body) { body.useGravity = false; });
    ball.AddComponent<engine::SphereCollider>([](engine::SphereCollider& s) { s.radius = 0.1f; });
    b.t.StartSegment();
    b.t.Step(kSecond);
    // Hiding the cable must also take its contacts away, otherwise the count below would not fall
    // to 0.
    b.cable.node().SetActive(false);  // only the ball is left in the beam
    b.t.Step(kSecond);
    EXPECT_FALSE(b.t.controller->cuttingInProgress());
    EXPECT_EQ(b.t.controller->hitColliderCount(), 0u);

    b.cable.node().SetActive(true);
    ASSERT_TRUE(b.t.StepUntilCutting());
    while (b.cable.node().activeSelf()) b.t.Step();
    // The beam went off at the cut and its exits were not counted.
    EXPECT_GT(b.t.controller->hitColliderCount(), 0u);
    // The loop stops in the frame of the cut, while the failure is still a second away.
    EXPECT_TRUE(b.t.controller->failPending());
}

TEST(LaserObstaclesController, ARestartBringsTheCutCableBackAndARestartWithoutACutChangesNothing) {
    CrossedCable b;
    // This controller has to be in the scene for the restart button's request further down to lead
    // to a SegmentRestarted event.
    auto& reseting = b.t.Spawn<ResetingController>("Reseting");
    (void)reseting;
    b.t.StartSegment();
    ASSERT_TRUE(b.t.StepUntilCutting());
    b.t.Step(kSecond);
    const float timer = b.t.controller->DamageTimerOf(&b.cable);
    const size_t hits = b.t.controller->hitColliderCount();
    // Raised in the middle of a contact: the timer, the contacts and the checking must all go on
    // as if nothing had happened.
    ResetingController::SegmentRestarted.Raise(true);  // as after a reset with nothing cut
    EXPECT_EQ(b.t.controller->DamageTimerOf(&b.cable), timer);
    EXPECT_EQ(b.t.controller->hitColliderCount(), hits);
    EXPECT_TRUE(b.t.controller->checkingCollisions());
    EXPECT_TRUE(b.cable.node().activeSelf());

    while (b.cable.node().activeSelf()) b.t.Step();
    std::vector<engine::Node*> pieces;
    // The nodes are noted down before the restart, because the controller's own list is empty
    // afterwards.
    for (DamagedCable* piece : b.t.controller->spawnedCables()) pieces.push_back(&piece->node());
    // One frame past the second of delay, so the failure has been requested by the time the
    // restart comes.
    b.t.Step(kSecond + 1);
    // Tracing starts only here, which keeps the SegmentRestarted(true) raised by hand above out of
    // the final check.
    TraceCapture trace;
    RestartSegmentAfterFailButton::RestartRequested.Raise();
    EXPECT_TRUE(b.cable.node().activeSelf());
    EXPECT_FALSE(b.cable.IsDamaged());
    EXPECT_EQ(b.t.controller->hiddenCable(), nullptr);
    EXPECT_TRUE(b.t.controller->spawnedCables().empty());
    EXPECT_FALSE(b.t.controller->cableDamaged());
    EXPECT_FALSE(b.t.controller->failPending());
    EXPECT_TRUE(b.laser.laserBeams()[0]->turnedOn());
    // No frame is stepped after the restart, so the pieces are only marked for destruction and
    // their nodes can still be asked.
    for (engine::Node* piece : pieces) EXPECT_TRUE(piece->isDestroyPending());
    EXPECT_THAT(trace.Texts("ResetingController"), ElementsAre("ResetingController.SegmentRestarted(false)"));
}

TEST(LaserObstaclesController, ASegmentThatEndsOrABuildThatReplacesItEndsTheCuttingNoticeAndForgetsItsCables) {
    for (bool rebuild : {false, true}) {
        CrossedCable b;
        TraceCapture trace;
        b.t.StartSegment();
        ASSERT_TRUE(b.t.StepUntilCutting());
        if (rebuild) {
            SegmentsController::SegmentsSpawned.Raise({});
            // The spawn event comes first and the old segment is destroyed after it, with its
            // cable still in the beam.
            b.t.scene().Destroy(*b.t.root);
        } else {
            SegmentsController::SegmentFinished.Raise(b.t.segment, 0);
        }
        // Longer than the 3 s to a cut and the 1 s to a failure together, so a cable that was not
        // forgotten would show itself.
        b.t.Step(5 * kSecond);
        // Takes in every event of the controller, so a cut or a failure request would break the
        // match as surely as a second notice.
        EXPECT_THAT(trace.Texts("LaserObstaclesController"),
                    ElementsAre("LaserObstaclesController.CuttingInProgress(true)",
                                "LaserObstaclesController.CuttingInProgress(false)"))
            << (rebuild ? "rebuilt" : "finished");
    }
}

TEST(LaserBeam, GrowsAndShrinksFifteenUnitsASecondAndSparksWhereItMeetsTheCable) {
    CrossedCable b;
    LaserBeam& beam = *b.laser.laserBeams()[0];
    b.t.StartSegment();
    // The frames the beam needs for its whole growth at 15 units a second: 3 units, for example,
    // take 0.2 s. A part of a frame counts as a whole one, so the beam is still short one frame
    // earlier.
    const int growth = int(std::ceil((beam.sizeOn - beam.sizeOff) / 15.0f * ObstacleScene::kFramesPerSecond));
    b.t.Step(growth - 1);
    EXPECT_LT(beam.node().localScale().z, beam.sizeOn);
    b.t.Step(1);
    EXPECT_FLOAT_EQ(beam.node().localScale().z, beam.sizeOn);
    ASSERT_TRUE(b.t.StepUntilCutting());
    b.t.Step(2);
    ASSERT_NE(beam.laserParticles(), nullptr);
    EXPECT_TRUE(beam.laserParticles()->isPlaying());
    // The sparks must sit where the beam runs, at z = 1.5.
    EXPECT_NEAR(beam.laserParticles()->node().position().z, 1.5f, 0.3f);
    SegmentsController::SegmentFinished.Raise(b.t.segment, 0);
    b.t.Step(2);
    EXPECT_FALSE(beam.turnedOn());
    EXPECT_FALSE(beam.laserParticles()->isPlaying());
    // The beam shrinks at the speed it grew, so the same number of frames is enough.
    b.t.Step(growth);
    EXPECT_FLOAT_EQ(beam.node().localScale().z, beam.sizeOff);
}

TEST(LaserObstacle, EveryBeamIsOffUntilItsSegmentStartsAndASwitchWrapsRound) {
    ObstacleScene t;
    LaserObstacle& laser = t.Laser("laser_3", {-2.0f, 0.0f, 1.5f});
    t.Step(2);
    for (LaserBeam* beam : laser.laserBeams()) EXPECT_FALSE(beam->turnedOn());
    t.StartSegment();
    // Reads the state of all beams at once, so each check also shows that the others are off.
    auto on = [&] {
        std::vector<bool> states;
        for (LaserBeam* beam : laser.laserBeams()) states.push_back(beam->turnedOn());
        return states;
    };
    EXPECT_THAT(on(), ElementsAre(true, false, false));
    laser.SwitchBeam();
    EXPECT_THAT(on(), ElementsAre(false, true, false));
    // From beam 1 these two switches go to 2 and then round to 0.
    laser.SwitchBeam();
    laser.SwitchBeam();
    EXPECT_THAT(on(), ElementsAre(true, false, false));
    // Moves to beam 1 first, so that the reset has something to undo.
    laser.SwitchBeam();
    laser.ResetObject();
    EXPECT_EQ(laser.currentBeamActive(), 0);
    EXPECT_THAT(on(), ElementsAre(true, false, false));
}

// The connector of a blocker or switcher, fed as a recalculation of the segment feeds it.
ElectroColorConnector& PowerOf(LaserObstacle& laser) {
    // Works only on a laser with a PoweredObstacleConnector below it, as the pointer is used
    // without a check.
    return *laser.GetComponentInChildren<PoweredObstacleConnector>()->baseConnector();
}

TEST(LaserObstacleBlocker, WhilePoweredItsWallIsUpAndTheBeamOffAndAtTheStagesEndEveryWallRises) {
    ObstacleScene t;
    LaserObstacle& laser = t.Laser("laser_blocker", {-2.0f, 0.0f, 1.5f});
    auto& blocker = *laser.GetComponent<LaserObstacleBlocker>();
    LaserBeam& beam = *laser.laserBeams()[0];
    t.StartSegment();
    EXPECT_TRUE(beam.turnedOn());
    // Any colour but the empty one counts as power for the blocker.
    PowerOf(laser).ApplyColor(t.colors->GetColorById("Blue"));
    t.Step(7);  // under 0.1 s
    EXPECT_FALSE(beam.turnedOn());
    EXPECT_FLOAT_EQ(blocker.wallTransform->localScale().y, 1.0f);
    PowerOf(laser).ApplyColor(t.colors->GetEmptyColor());
    t.Step(7);
    EXPECT_TRUE(beam.turnedOn());
    EXPECT_FLOAT_EQ(blocker.wallTransform->localScale().y, LaserObstacleBlocker::_hiddenWallSize);
    // The last colour applied was the empty one, so the wall rises here because of the stage's end
    // and not through power. The blocker then reports itself powered all the same.
    StagesController::StageFinished.Raise(0, false);
    t.Step(7);
    EXPECT_FALSE(beam.turnedOn());
    EXPECT_TRUE(blocker.isPowered());
    EXPECT_FLOAT_EQ(blocker.wallTransform->localScale().y, 1.0f);
}

TEST(LaserObstacleSwitcher, EveryColourAppliedWhilePoweredMovesTheBeamOnAndBlackNone) {
    ObstacleScene t;
    LaserObstacle& laser = t.Laser("laser_switcher", {-2.0f, 0.0f, 1.5f});
    t.StartSegment();
    ElectroColorConnector& power = PowerOf(laser);
    // The empty colour is no power and leaves the first beam active.
    power.ApplyColor(t.colors->GetEmptyColor());
    EXPECT_EQ(laser.currentBeamActive(), 0);
    power.ApplyColor(t.colors->GetColorById("Red"));
    EXPECT_EQ(laser.currentBeamActive(), 1);
    power.ApplyColor(t.colors->GetColorById("Red"));  // the next recalculation, nothing changed
    EXPECT_EQ(laser.currentBeamActive(), 2);
    // A null colour does not move the beam. Red, red and green make three moves, from 0 through 1
    // and 2 back to 0. Had null counted as a fourth, the beam would end at 1.
    power.ApplyColor(nullptr);
    power.ApplyColor(t.colors->GetColorById("Green"));
    EXPECT_EQ(laser.currentBeamActive(), 0);
}

}  // namespace
}  // namespace wirecity
