/*
 * Follows a stage's row of segments from the build through starts, checks, pauses, hiding and
 * skips to a rebuild. SegmentsScene asks for the build with RequestStageSpawn, and play begins
 * only once StageStarted is raised as well. The SegmentView tests use PoweredBoard instead, which
 * raises SegmentStarted itself and records when the view reports its boxes achieved. Because the
 * delays are fixed and a second is exactly 64 frames, the tests compare frame numbers for equality
 * instead of allowing a tolerance.
 */
#include "game/flow/segments_controller.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/data/load_error.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/flow/stages_controller.h"
#include "game/services/ads_controller.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::kExactFrame;
using testing::PowerScene;
using testing::TraceCapture;
using testing::TracedEvent;

// The tuning these tests play with, set on the scene's record so that retuning the content
// leaves them standing; at 64 frames a second each delay ends on a known frame.
constexpr float kCheckDelay = 1.0f;
constexpr float kMoveNextDelay = 1.5f;
constexpr float kHideDelay = 2.0f;
// The delays are whole multiples of a 1/64 s frame, so the conversion to int cuts nothing off: 64,
// 96 and 128 frames.
constexpr int kCheckFrames = int(kCheckDelay * 64);
constexpr int kMoveNextFrames = int(kMoveNextDelay * 64);
constexpr int kHideFrames = int(kHideDelay * 64);
// 1/64 is exact in binary floating point, so adding up frames brings no rounding error. A frame of
// 1/60 s could end a delay one frame early or late.
static_assert(kExactFrame * 64 == 1.0f);

void SetTuning(SegmentsConfig& config) {
    config.segmentCheckDelay = kCheckDelay;
    config.segmentMoveNextDelay = kMoveNextDelay;
    config.segmentsHideDelay = kHideDelay;
}

// Power, colours and segments of the game's content, with a segments controller and a stage
// record to build.
struct SegmentsScene {
    // Tuned returns the scene it was given, which lets the delays be set inside the initializer,
    // before the controller is spawned.
    SegmentsScene() : controller(Tuned(t).Spawn<SegmentsController>("SegmentsController")) {
        stage.SetResourcePath("stages/test");
    }
    static PowerScene& Tuned(PowerScene& scene) {
        SetTuning(*scene.segments);
        return scene;
    }

    // The event carries a pointer to the member stage, so the record lives as long as the scene. A
    // second call overwrites the paths in that same record.
    void Build(std::vector<std::string> paths) {
        stage.segmentPaths = std::move(paths);
        StagesController::RequestStageSpawn.Raise(0, &stage);
    }
    // One flag per board in row order. activeSelf is the node's own switch, whatever the state of
    // its parents.
    std::vector<bool> Active() const {
        std::vector<bool> active;
        for (SegmentView* s : controller.spawnedSegments()) active.push_back(s->node().activeSelf());
        return active;
    }

    // Must stay declared above controller: members are initialized in order of declaration, and
    // the controller is spawned in this scene.
    PowerScene t{kExactFrame};
    SegmentsController& controller;
    StageConfig stage;
};

// The frames on which the events named by prefix were raised.
std::vector<int> FramesOf(const TraceCapture& trace, const std::string& prefix) {
    std::vector<int> frames;
    for (const TracedEvent& e : trace.Events()) {
        // True only when the event name begins with the prefix; a match further inside the name
        // does not count.
        if (e.event.rfind(prefix, 0) == 0) frames.push_back(e.frame);
    }
    return frames;
}

// Pairs the lists by index and stops at the shorter one: from {10, 200} and {74} comes {64}. A
// missing event therefore shows up as a result that is too short, not as a read past the end.
std::vector<int> Gaps(const std::vector<int>& from, const std::vector<int>& to) {
    std::vector<int> gaps;
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) gaps.push_back(to[i] - from[i]);
    return gaps;
}

// The spawn position is the middle of the row, not its first place: three boards 20 apart around x
// = 1 stand at 1 - 20 = -19, at 1 and at 1 + 20 = 21.
TEST(SegmentsController, BuildsARowCentredOnTheSpawnPositionEachWithItsWalls) {
    SegmentsScene s;
    // Set after the controller was spawned, so the build has to read the position and the
    // displacement when it runs.
    s.t.segments->segmentsSpawnPosition = {1.0f, 0.0f, 2.0f};
    s.t.segments->segmentsDisplacement = {20.0f, 0.0f, 0.0f};
    TraceCapture trace;
    s.Build({"segments/stage03_a", "segments/stage03_b", "segments/stage03_c"});
    ASSERT_EQ(s.controller.spawnedSegments().size(), 3u);
    const float xs[] = {-19.0f, 1.0f, 21.0f};
    for (size_t i = 0; i < 3; ++i) {
        SegmentView* segment = s.controller.spawnedSegments()[i];
        EXPECT_EQ(segment->GetWorldPosition(), engine::Vec3(xs[i], 0.0f, 2.0f));
        engine::Node* walls = nullptr;
        // The walls hang directly under the segment and carry their template path as node name, so
        // a search of the direct children finds them.
        for (const auto& child : segment->node().children()) {
            if (child->name() == "prefabs/segment_walls") walls = child.get();
        }
        ASSERT_NE(walls, nullptr);
        EXPECT_NE(walls->Find("WallNorth"), nullptr);
        EXPECT_EQ(walls->position(), segment->GetWorldPosition());
        EXPECT_EQ(walls->localRotation(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(s.controller.spawnedSegments()[1]->GetOutputColor(), s.t.Color("Green"));
    EXPECT_EQ(s.Active(), (std::vector<bool>{true, true, true}));
    EXPECT_THAT(trace.Texts("SegmentsController"),
                ElementsAre(R"(SegmentsController.SegmentsSpawned(["segments/stage03_a","segments/stage03_b","segments/stage03_c"]))",
                            R"(SegmentsController.SegmentsForStageCreated(0, stages/test, ["segments/stage03_a","segments/stage03_b","segments/stage03_c"]))"));
}

// Boards without power boxes pass every check, so a stage of them runs itself through: each
// finishes a second after the recalculation its start asked for.
TEST(SegmentsController, ThreeSegmentsStartFinishAndPauseInOrder) {
    SegmentsScene s;
    s.Build({"prefabs/segment", "prefabs/segment", "prefabs/segment"});
    // Opened after the build, which keeps the two spawn events out of the expected list.
    TraceCapture trace;
    StagesController::StageStarted.Raise(0);
    // Longer than the run needs: three boards at 1 s of check and 1.5 s of pause take 7.5 s.
    s.t.StepSeconds(10.0f);
    // The progress event carries the number of finished segments, so it follows each start with
    // that segment's index. The closing 3 of 3 comes after AllSegmentsFinished.
    EXPECT_THAT(trace.Texts("SegmentsController"),
                ElementsAre("SegmentsController.SegmentStarted(prefabs/segment, 0)",
                            "SegmentsController.SegmentsProgressChanged(0, 3)",
                            "SegmentsController.SegmentFinished(prefabs/segment, 0)",
                            "SegmentsController.SegmentStarted(prefabs/segment, 1)",
                            "SegmentsController.SegmentsProgressChanged(1, 3)",
                            "SegmentsController.SegmentFinished(prefabs/segment, 1)",
                            "SegmentsController.SegmentStarted(prefabs/segment, 2)",
                            "SegmentsController.SegmentsProgressChanged(2, 3)",
                            "SegmentsController.SegmentFinished(prefabs/segment, 2)",
                            "SegmentsController.AllSegmentsFinished()",
                            "SegmentsController.SegmentsProgressChanged(3, 3)"));
    const auto started = FramesOf(trace, "SegmentsController.SegmentStarted");
    const auto finished = FramesOf(trace, "SegmentsController.SegmentFinished");
    const auto checks = FramesOf(trace, "ElectroColorsController.RequestTargetsCheck");
    EXPECT_EQ(started, checks) << "each start asks for one recalculation, in the same frame";
    EXPECT_EQ(Gaps(started, finished), (std::vector<int>{kCheckFrames, kCheckFrames, kCheckFrames}));
    std::vector<int> next(started.begin() + 1, started.end());
    // The last segment has no next start, so the end of the row takes that place and all three
    // pauses can be compared.
    next.push_back(FramesOf(trace, "SegmentsController.AllSegmentsFinished").at(0));
    EXPECT_EQ(Gaps(finished, next), (std::vector<int>{kMoveNextFrames, kMoveNextFrames, kMoveNextFrames}));
    EXPECT_EQ(s.controller.currentSegmentView(), nullptr);
}

TEST(SegmentsController, HidesAllButTheCurrentSegmentTwoSecondsAfterItStartsAndShowsAllAtTheResult) {
    SegmentsScene s;
    s.Build({"segments/stage03_a", "segments/stage03_b", "segments/stage03_c"});
    StagesController::StageStarted.Raise(0);
    // The delay is 128 frames: after 127 all boards are still shown, and the single step below
    // completes it.
    s.t.Step(kHideFrames - 1);  // the countdown runs from the frame of the start
    EXPECT_EQ(s.Active(), (std::vector<bool>{true, true, true}));
    s.t.Step();
    EXPECT_EQ(s.Active(), (std::vector<bool>{true, false, false}));
    StagesController::StageFinished.Raise(0, false);
    EXPECT_EQ(s.Active(), (std::vector<bool>{true, true, true}));
    // Three seconds exceed the hide delay of two, so a countdown still running would have hidden
    // boards by now.
    s.t.StepSeconds(3.0f);
    EXPECT_EQ(s.Active(), (std::vector<bool>{true, true, true})) << "the result stops the hiding countdown";
}

TEST(SegmentsController, NeonCameraDebugDoublesEveryPauseButTheLastAndNeverHides) {
    SegmentsScene s;
    s.t.store().SetInt("DEBUG_NEONCAMERA", 1);
    s.Build({"segments/stage03_a", "segments/stage03_b", "segments/stage03_c"});
    TraceCapture trace;
    StagesController::StageStarted.Raise(0);
    // Each round first waits 2.5 s, past the hide delay, to show that nothing is hidden. The skip
    // then finishes the board, and 3.5 s cover the doubled pause of 3 s.
    for (int i = 0; i < 3; ++i) {
        s.t.StepSeconds(2.5f);
        EXPECT_EQ(s.Active(), (std::vector<bool>{true, true, true})) << "segment " << i;
        AdsController::SkipSegmentForAdApproved.Raise();
        s.t.StepSeconds(3.5f);
    }
    const auto finished = FramesOf(trace, "SegmentsController.SegmentFinished");
    std::vector<int> next = FramesOf(trace, "SegmentsController.SegmentStarted");
    // The first start follows no finish. With it dropped, finish 0 pairs with start 1, finish 1
    // with start 2 and finish 2 with the end of the row, giving 192, 192 and 96 frames.
    next.erase(next.begin());
    next.push_back(FramesOf(trace, "SegmentsController.AllSegmentsFinished").at(0));
    EXPECT_EQ(Gaps(finished, next), (std::vector<int>{2 * kMoveNextFrames, 2 * kMoveNextFrames, kMoveNextFrames}));
}

TEST(SegmentsController, ASkipFinishesTheCurrentSegmentAndARebuildReportsNoFinish) {
    SegmentsScene s;
    s.Build({"segments/stage03_a", "segments/stage03_b"});
    StagesController::StageStarted.Raise(0);
    // Lets the start run through, so that the trace opened next holds only what the skip sets off.
    s.t.Step();
    TraceCapture trace;
    AdsController::SkipSegmentForAdApproved.Raise();
    s.t.Step(kMoveNextFrames);
    EXPECT_THAT(trace.Texts("SegmentsController"),
                ElementsAre("SegmentsController.SegmentFinished(segments/stage03_a, 0)",
                            "SegmentsController.SegmentStarted(segments/stage03_b, 1)",
                            "SegmentsController.SegmentsProgressChanged(1, 2)"));
    EXPECT_EQ(Gaps(FramesOf(trace, "SegmentsController.SegmentFinished"), FramesOf(trace, "SegmentsController.SegmentStarted")),
              std::vector<int>{kMoveNextFrames});

    // Continuing after a lost stage rebuilds it while segment 1 is current.
    SegmentView* old = s.controller.currentSegmentView();
    ASSERT_NE(old, nullptr);
    s.Build({"segments/stage01_a"});
    s.t.Step();
    EXPECT_EQ(s.t.scene().Find("segments/stage03_a"), nullptr) << "the old boards are gone after the frame";
    EXPECT_EQ(s.t.scene().Find("segments/stage03_b"), nullptr);
    EXPECT_EQ(s.controller.currentSegmentView(), nullptr);
    // The one finish is that of the skipped first board. The second was replaced while current and
    // must not be reported as finished.
    EXPECT_EQ(FramesOf(trace, "SegmentsController.SegmentFinished").size(), 1u);
    ElectroColorConnector::ConnectionEstablished.Raise();  // the power no longer looks at the old boards
    EXPECT_FALSE(s.t.controller->recalculationPending());
    // The trace was opened after the first start, so the one start it holds is that of the second
    // board. Five seconds would be enough for a wrongly started new board to appear.
    s.t.StepSeconds(5.0f);
    EXPECT_EQ(FramesOf(trace, "SegmentsController.SegmentStarted").size(), 1u) << "the new build waits for its stage start";
}

// The first path is valid and the second is not, so the error has to name the template that failed
// and not simply the first of the list.
TEST(SegmentsController, APathWhoseRootHasNoSegmentViewStopsTheBuildNamingTheTemplate) {
    SegmentsScene s;
    try {
        s.Build({"segments/stage01_a", "prefabs/segment_walls"});
        ADD_FAILURE() << "built";
    } catch (const engine::LoadError& error) {
        EXPECT_EQ(error.file, s.t.resources().DisplayName("prefabs/segment_walls"));
        EXPECT_EQ(error.pointer, "/components");
    }
}

// Keeps the frame of each call, so the size of the list tells how often the boxes were reported
// and the values tell when.
struct AchievedRecorder {
    void OnAllTargetsAchieved(SegmentView* segment) {
        frames.push_back(engine::Time::frameCount);
        last = segment;
    }
    std::vector<int> frames;
    SegmentView* last = nullptr;
};

// A started board whose source is plugged into its box, with a recorder on its checks.
struct PoweredBoard {
    // Subscribes before it raises SegmentStarted, so no report can slip by, and steps once to let
    // the start's recalculation run. It only looks up a source and a box; the tests join them with
    // PowerScene::Link.
    explicit PoweredBoard(PowerScene& t, const std::string& path = "segments/stage01_a") {
        engine::Node& root = t.Instantiate(path);
        segment = root.GetComponent<SegmentView>();
        segment->AllTargetsAchieved.Subscribe<&AchievedRecorder::OnAllTargetsAchieved>(&recorder);
        SegmentsController::SegmentStarted.Raise(segment, 0);
        t.Step();
        source = root.GetComponentInChildren<ElectroColorSource>();
        // front() needs a board with at least one box.
        box = segment->GetTargetsInSegment().front();
    }
    // The segment holds the address of the recorder, which dies with this object. The tests
    // declare the board after the scene, so it is destroyed first and the segment still exists
    // here.
    ~PoweredBoard() { segment->AllTargetsAchieved.Unsubscribe<&AchievedRecorder::OnAllTargetsAchieved>(&recorder); }

    SegmentView* segment;
    ElectroColorSource* source;
    ElectroColorTarget* box;
    AchievedRecorder recorder;
};

// Changes come every 32 frames, sooner than the 64 the check waits, so each one starts the wait
// again. The last is raised after 320 frames, its recalculation runs in the next, and 64 quiet
// frames later the check falls on start + 385.
TEST(SegmentView, ChecksItsBoxesOnlyAfterAQuietSecondSinceTheLastChangeOfPower) {
    PowerScene t(kExactFrame);
    SetTuning(*t.segments);
    PoweredBoard b(t);
    const int start = engine::Time::frameCount;
    PowerScene::Link(*b.source->baseConnector(), *b.box->baseConnector());
    for (int i = 0; i < 10; ++i) {
        t.StepSeconds(0.5f);
        ElectroColorConnector::ConnectionEstablished.Raise();  // power keeps changing
    }
    // Ends on frame start + 383, still inside the wait; the two steps below reach 385.
    t.Step(kCheckFrames - 1);
    EXPECT_TRUE(b.recorder.frames.empty());
    t.Step(2);
    EXPECT_EQ(b.recorder.frames, std::vector<int>{start + 10 * 32 + kCheckFrames + 1});
    EXPECT_EQ(b.recorder.last, b.segment);
}

TEST(SegmentView, AFailingBoxStopsTheCheckAndAnInactiveSegmentWaitsToCheck) {
    PowerScene t(kExactFrame);
    SetTuning(*t.segments);
    PoweredBoard b(t, "segments/stage02_a");  // blue box, then red box; red source, then blue
    const auto& boxes = b.segment->GetTargetsInSegment();
    ASSERT_EQ(boxes.size(), 2u);
    const auto sources = b.segment->node().GetComponentsInChildren<ElectroColorSource>();
    ASSERT_EQ(sources.size(), 2u);
    // Powers the second box only. The check goes through the boxes in order, and the first without
    // power is enough to hold the report back.
    PowerScene::Link(*sources[0]->baseConnector(), *boxes[1]->baseConnector());
    t.StepSeconds(2.0f);
    EXPECT_TRUE(b.recorder.frames.empty()) << "the first box has no power";

    PowerScene::Link(*sources[1]->baseConnector(), *boxes[0]->baseConnector());
    // The recalculation for the new link runs in this frame and schedules the check; only then is
    // the segment switched off.
    t.Step();
    b.segment->node().SetActive(false);
    // Three times the check delay passes without a report, yet the check stays scheduled and comes
    // once the segment is active again.
    t.StepSeconds(3.0f);
    EXPECT_TRUE(b.recorder.frames.empty());
    EXPECT_TRUE(b.segment->checkScheduled());
    b.segment->node().SetActive(true);
    t.Step(kCheckFrames);
    EXPECT_EQ(b.recorder.frames.size(), 1u);
}

}  // namespace
}  // namespace wirecity
