/*
 * Plays one stage through with both controllers, from the start request to the saved progress. The
 * test waits until a board becomes current, plugs it by its solution and lets the controllers do
 * the rest. It then goes through the trace once and checks two things: the order of the flow
 * events and the number of frames between them. The trace is opened before the start request, so
 * the start and all that follows are in it.
 */
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/flow/stages_set.h"
#include "game/flow/start_game_button.h"
#include "tests/game/colors/power_test_support.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::kExactFrame;
using testing::PowerScene;
using testing::TraceCapture;
using testing::TracedEvent;


// Stops at the first box that is not achieved. A segment without boxes counts as achieved.
bool AllAchieved(SegmentView& segment) {
    for (ElectroColorTarget* box : segment.GetTargetsInSegment()) {
        if (!box->IsTargetAchieved()) return false;
    }
    return true;
}

// A returning player on the third stage of the game's stage list presses start and plugs each
// board as it becomes current.
TEST(StageScenario, ThreeBoardsPoweredOneAfterAnotherWinTheStageAndSaveTheNext) {
    PowerScene t(kExactFrame);
    StageList list{t.resources().Load<StagesSet>("stages/sets/control").stages};
    t.scene().container().Register(list);
    // Stages are counted from 0, so 2 is the third. It is stored before the stages controller is
    // spawned, and the win has to turn it into 3.
    t.store().SetInt("Stage", 2);
    auto& segments = t.Spawn<SegmentsController>("SegmentsController");
    t.Spawn<StagesController>("StagesController");
    TraceCapture trace;
    t.Step();
    StartGameButton::RequestGameStart.Raise();

    for (int i = 0; i < 3; ++i) {
        // The limit turns a stage that gets stuck into a failed assertion instead of an endless
        // loop. A board needs 64 frames to finish and 96 to hand over, far below 1000.
        for (int frames = 0; segments.currentSegmentId() != i && frames < 1000; ++frames) t.Step();
        ASSERT_EQ(segments.currentSegmentId(), i);
        SegmentView& segment = *segments.currentSegmentView();
        t.Step();  // the recalculation of the start has run
        PowerScene::PlugBySolution(segment);
        EXPECT_FALSE(AllAchieved(segment)) << "power moves at the end of the frame, not at the join";
        t.Step();
        EXPECT_TRUE(AllAchieved(segment)) << segment.node().name();
    }
    // Covers what the last board still needs: 1 s until its check and 1.5 s until the stage is
    // won.
    t.StepSeconds(3.0f);

    // Names are compared whole. Other traced events, such as the recalculation requests, stay out
    // of the expected order and are gathered by frame instead.
    const std::set<std::string> flow = {
        "SegmentsController.SegmentsSpawned",         "SegmentsController.SegmentsForStageCreated",
        "SegmentsController.SegmentStarted",          "SegmentsController.SegmentFinished",
        "SegmentsController.SegmentsProgressChanged", "SegmentsController.AllSegmentsFinished",
        "StagesController.StageStarted",              "StagesController.StageFinished",
    };
    std::vector<std::string> order;
    std::vector<int> recalculations, finished, started;
    int allFinished = -1;
    for (const TracedEvent& e : trace.Events()) {
        if (flow.count(e.event)) order.push_back(e.Text());
        if (e.event == "ElectroColorsController.RequestTargetsCheck") recalculations.push_back(e.frame);
        if (e.event == "SegmentsController.SegmentFinished") finished.push_back(e.frame);
        if (e.event == "SegmentsController.SegmentStarted") started.push_back(e.frame);
        if (e.event == "SegmentsController.AllSegmentsFinished") allFinished = e.frame;
    }
    const std::string boards = R"(["segments/stage03_a","segments/stage03_b","segments/stage03_c"])";
    EXPECT_THAT(order, ElementsAre("SegmentsController.SegmentsSpawned(" + boards + ")",
                                   "SegmentsController.SegmentsForStageCreated(2, stages/stage03, " + boards + ")",
                                   "StagesController.StageStarted(2)",
                                   "SegmentsController.SegmentStarted(segments/stage03_a, 0)",
                                   "SegmentsController.SegmentsProgressChanged(0, 3)",
                                   "SegmentsController.SegmentFinished(segments/stage03_a, 0)",
                                   "SegmentsController.SegmentStarted(segments/stage03_b, 1)",
                                   "SegmentsController.SegmentsProgressChanged(1, 3)",
                                   "SegmentsController.SegmentFinished(segments/stage03_b, 1)",
                                   "SegmentsController.SegmentStarted(segments/stage03_c, 2)",
                                   "SegmentsController.SegmentsProgressChanged(2, 3)",
                                   "SegmentsController.SegmentFinished(segments/stage03_c, 2)",
                                   "SegmentsController.AllSegmentsFinished()",
                                   "StagesController.StageFinished(2, true)",
                                   "SegmentsController.SegmentsProgressChanged(3, 3)"));

    // Each board finishes one second after its last recalculation, the next starts 1.5 s later.
    ASSERT_EQ(finished.size(), 3u);
    // Needed before the loop, which reads started[i + 1] for the first two boards.
    ASSERT_EQ(started.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        int last = -1;
        // The trace is in order of time, so the last match is the latest recalculation before the
        // finish. With requests on frames 10 and 40 and a finish on 104, it picks 40 and the gap
        // is 64.
        for (int frame : recalculations) {
            if (frame < finished[i]) last = frame;
        }
        // The delays are not overridden in this test, so 64 and 96 frames stand for 1 s and 1.5 s
        // in the game's content; retuning that content changes both numbers.
        EXPECT_EQ(finished[i] - last, 64) << "board " << i;
        const int next = i + 1 < 3 ? started[i + 1] : allFinished;
        EXPECT_EQ(next - finished[i], 96) << "board " << i;
    }
    EXPECT_EQ(t.store().GetInt("Stage"), 3);
    EXPECT_EQ(trace.Texts("ElectroColorTarget.PowerBoxTurnedOn").size(), 4u);  // the third stage's four boxes
    EXPECT_TRUE(trace.Texts("ElectroColorTarget.PowerBoxTurnedOff").empty());
    // Boards hidden while another was being played have to be active again at the result.
    for (SegmentView* segment : segments.spawnedSegments()) EXPECT_TRUE(segment->node().activeSelf());
}

}  // namespace
}  // namespace wirecity
