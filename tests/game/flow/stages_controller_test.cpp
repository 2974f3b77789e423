/*
 * Drives a StagesController through a scene stepped by hand, and checks which events it raises, in
 * what order and after how many frames, and what it writes under the store key "Stage". The
 * fixture registers a stage list and a segments config before the controller is spawned; from then
 * on the tests stand in for buttons, ads and segments by raising their static events. A
 * TraceCapture is opened before the spawn so that the first events are in it. Delays are counted
 * in frames of 1/60 s, often with one check just short of the limit and one just past it.
 */
#include "game/flow/stages_controller.h"

#include <limits>
#include <memory>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/flow/continue_button.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_set.h"
#include "game/flow/start_game_button.h"
#include "game/services/ads_controller.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// A stage list of count stages, stage i holding the paths "s<i>a" and "s<i>b".
class StagesFixture {
public:
    // A negative savedStage leaves the key absent, so a test that needs a negative number in the
    // store has to write it there itself. Both registrations are made here, ahead of Spawn, so
    // that the controller can find them in the container.
    explicit StagesFixture(int count, int savedStage = -1) {
        for (int i = 0; i < count; ++i) {
            auto stage = std::make_unique<StageConfig>();
            const std::string number = std::to_string(i);
            stage->SetResourcePath(std::string("stages/s").append(number));
            stage->segmentPaths = {std::string("s").append(number).append("a"), std::string("s").append(number).append("b")};
            // The list holds bare pointers; _owned is what keeps the configs alive as long as the
            // fixture.
            list.stages.push_back(stage.get());
            _owned.push_back(std::move(stage));
        }
        random.SetResourcePath("stages/random");
        config.randomStageConfig = &random;
        if (savedStage >= 0) scene.store().SetInt("Stage", savedStage);
        scene.scene().container().Register(list);
        scene.scene().container().Register(config);
    }

    StagesController& Spawn() { return scene.Spawn<StagesController>("StagesController"); }

    TestScene scene;
    StageList list;
    SegmentsConfig config;
    StageConfig random;

private:
    std::vector<std::unique_ptr<StageConfig>> _owned;
};

// A saved stage of 0 is what makes a new player here. Spawn request, progress and start all come
// out of one step, with no press of the start button and no loading delay in between.
TEST(StagesController, NewPlayerGoesStraightIntoTheFirstStageInOneFrame) {
    TraceCapture trace;
    StagesFixture f(3, 0);
    f.Spawn();
    f.scene.Step();
    const auto events = trace.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_THAT(trace.Texts(), ElementsAre("StagesController.RequestStageSpawn(0, stages/s0)",
                                           "StagesController.StageProgressChanged(0)",
                                           "StagesController.StageStarted(0)"));
    EXPECT_EQ(events.front().frame, events.back().frame);
}

// With stage 7 saved, the stage is spawned and its progress reset at once, but StageStarted is
// held back until the start button has been pressed and a short delay has run.
TEST(StagesController, ReturningPlayerWaitsInTheMenuUntilStartThenLoadingTime) {
    TraceCapture trace;
    StagesFixture f(10, 7);
    f.Spawn();
    f.scene.Step();
    EXPECT_THAT(trace.Texts(), ElementsAre("StagesController.RequestStageSpawn(7, stages/s7)",
                                           "StagesController.StageProgressChanged(0)"));
    // Two idle seconds prove that time alone does not start the stage.
    f.scene.StepSeconds(2.0f);
    StartGameButton::RequestGameStart.Raise();
    // The delay ends between 11 and 13 frames after the press, that is between 0.183 s and 0.217
    // s. Checking on both sides pins it down without depending on the very frame in which the
    // summed frame times cross the limit.
    f.scene.Step(11);  // 0.183 s
    // This filter takes in StageProgressChanged and StageStarted alike, so a start that came too
    // early would show up as a second entry.
    EXPECT_THAT(trace.Texts("StagesController.Stage"), ElementsAre("StagesController.StageProgressChanged(0)"));
    f.scene.Step(2);
    EXPECT_THAT(trace.Texts(), ElementsAre("StagesController.RequestStageSpawn(7, stages/s7)",
                                           "StagesController.StageProgressChanged(0)",
                                           "StartGameButton.RequestGameStart()",
                                           "StagesController.LoadingStageStarted()",
                                           "StagesController.StageStarted(7)"));
}

TEST(StagesController, PressingStartTwiceRestartsTheDelay) {
    TraceCapture trace;
    StagesFixture f(10, 4);
    f.Spawn();
    f.scene.Step();
    StartGameButton::RequestGameStart.Raise();
    f.scene.Step(10);
    StartGameButton::RequestGameStart.Raise();
    // Now 20 frames (0.333 s) have passed since the first press but only 10 (0.167 s) since the
    // second. A start at this point would mean that the first delay had kept running.
    f.scene.Step(10);
    EXPECT_THAT(trace.Texts("StagesController.StageStarted"), ElementsAre());
    f.scene.Step(3);
    // Each press announces loading again, yet the two presses together start the stage once, 13
    // frames after the later one.
    EXPECT_THAT(trace.Texts("StagesController.Loading"),
                ElementsAre("StagesController.LoadingStageStarted()", "StagesController.LoadingStageStarted()"));
    EXPECT_THAT(trace.Texts("StagesController.StageStarted"), ElementsAre("StagesController.StageStarted(4)"));
}

TEST(StagesController, AWinSavesTheNextStageAtOnceAndASecondResultIsIgnored) {
    TraceCapture trace;
    StagesFixture f(10, 7);
    auto& controller = f.Spawn();
    f.scene.Step();
    SegmentsController::AllSegmentsFinished.Raise();
    // No step has run since the event, so the save is made while the event is being handled and
    // does not wait for the continue button.
    EXPECT_EQ(f.scene.store().GetInt("Stage"), 8);
    // A fail and a repeated win after the first result are both dropped. If the repeated win
    // counted, the saved stage would go on to 9.
    controller.OnStageFailRequested();
    SegmentsController::AllSegmentsFinished.Raise();
    EXPECT_THAT(trace.Texts("StagesController.StageFinished"), ElementsAre("StagesController.StageFinished(7, true)"));
    EXPECT_EQ(f.scene.store().GetInt("Stage"), 8);

    ContinueButton::RequestNextStage.Raise();
    f.scene.StepSeconds(0.3f);
    EXPECT_THAT(trace.Texts("StagesController.RequestStageSpawn"),
                ElementsAre("StagesController.RequestStageSpawn(7, stages/s7)",
                            "StagesController.RequestStageSpawn(8, stages/s8)"));
}

// Hears a result and reads what the store holds at that moment.
struct SavedStageAtResult {
    engine::KeyValueStore* store = nullptr;
    std::vector<int> seen;
    // The fallback of -1 tells a missing key from a saved 0.
    void OnStageFinished(int, bool) { seen.push_back(store->GetInt("Stage", -1)); }
};

TEST(StagesController, AWinIsSavedBeforeAnyoneHearsOfIt) {
    StagesFixture f(10, 4);
    f.Spawn();
    f.scene.Step();
    SavedStageAtResult listener{&f.scene.store(), {}};
    StagesController::StageFinished.Subscribe<&SavedStageAtResult::OnStageFinished>(&listener);
    SegmentsController::AllSegmentsFinished.Raise();
    // The event is static and was given the listener's address, so it must let go before the
    // listener leaves scope; a later raise would otherwise call into a dead object.
    StagesController::StageFinished.Unsubscribe<&SavedStageAtResult::OnStageFinished>(&listener);
    // Stage 4 was being played, and the store already holds 5 inside the handler. Whoever reacts
    // to StageFinished may therefore read the key as the stage to come.
    EXPECT_THAT(listener.seen, ElementsAre(5));
}

TEST(StagesController, TheSavedStageStopsAtItsLargestAndReadsBackWithinRange) {
    const int top = std::numeric_limits<int>::max();
    struct Case {
        int saved;
        int spawned;
        // From top - 1 the first win reaches the largest int and the second leaves it there
        // instead of overflowing. From -5 play begins at 0, so two wins give 2, not -3.
        int afterTwoWins;
    } const cases[] = {{top - 1, top - 1, top}, {top, top, top}, {-5, 0, 2}};
    for (const Case& c : cases) {
        TraceCapture trace;
        StagesFixture f(3, 0);
        // Overwrites the 0 given to the fixture, because its constructor would skip the -5.
        f.scene.store().SetInt("Stage", c.saved);
        f.Spawn();
        f.scene.Step();
        // The second win counts after Continue and 0.3 s, without a press of the start button in
        // between.
        for (int win = 0; win < 2; ++win) {
            SegmentsController::AllSegmentsFinished.Raise();
            ContinueButton::RequestNextStage.Raise();
            f.scene.StepSeconds(0.3f);
        }
        EXPECT_EQ(f.scene.store().GetInt("Stage"), c.afterTwoWins) << c.saved;
        const auto spawns = trace.Texts("StagesController.RequestStageSpawn");
        ASSERT_FALSE(spawns.empty());
        // A search from the end limited to position 0 is a test for "starts with". The comma keeps
        // the number whole, and the path after it is left open because stages near the top lie far
        // beyond the three in the list.
        EXPECT_EQ(spawns.front().rfind("StagesController.RequestStageSpawn(" + std::to_string(c.spawned) + ",", 0), 0u)
            << spawns.front();
    }
}

TEST(StagesController, ALossKeepsTheStageAndASegmentRestartReopensTheResult) {
    TraceCapture trace;
    StagesFixture f(10, 3);
    auto& controller = f.Spawn();
    f.scene.Step();
    controller.OnStageFailRequested();
    // A restarted segment takes back the lost result, so the win that follows is reported for the
    // same stage 3. Without the restart it would be dropped as a second result.
    ResetingController::SegmentRestarted.Raise(false);
    SegmentsController::AllSegmentsFinished.Raise();
    EXPECT_THAT(trace.Texts("StagesController.StageFinished"),
                ElementsAre("StagesController.StageFinished(3, false)", "StagesController.StageFinished(3, true)"));

    StagesFixture g(10, 3);
    TraceCapture again;
    auto& lost = g.Spawn();
    g.scene.Step();
    lost.OnStageFailRequested();
    ContinueButton::RequestNextStage.Raise();
    // From here only g.scene is stepped, so only its delay can run out. Eleven frames are too few
    // and thirteen enough, as with the start button.
    g.scene.Step(11);
    EXPECT_THAT(again.Texts("StagesController.RequestStageSpawn"),
                ElementsAre("StagesController.RequestStageSpawn(3, stages/s3)"));
    g.scene.Step(2);
    EXPECT_THAT(again.Texts("StagesController.RequestStageSpawn"),
                ElementsAre("StagesController.RequestStageSpawn(3, stages/s3)",
                            "StagesController.RequestStageSpawn(3, stages/s3)"));
    // Going on after a loss spawns stage 3 again and leaves the saved number alone.
    EXPECT_EQ(g.scene.store().GetInt("Stage"), 3);
}

TEST(StagesController, AnInterstitialHoldsTheMenuLoadingDelay) {
    TraceCapture trace;
    StagesFixture f(10, 2);
    f.Spawn();
    f.scene.Step();
    SegmentsController::AllSegmentsFinished.Raise();
    ContinueButton::RequestNextStage.Raise();
    f.scene.Step(6);  // 0.1 s of the delay
    AdsController::InterstitialImpression.Raise("between_stages");
    f.scene.StepSeconds(3.0f);
    EXPECT_EQ(trace.Texts("StagesController.RequestStageSpawn").size(), 1u);
    // The three seconds of the ad do not count, but the 0.1 s before it does. Six frames before
    // and five after make 11, still too few; two more make 13 and the spawn comes. Had the delay
    // begun anew, seven frames after the ad would not be enough.
    AdsController::InterstitialCompleted.Raise("between_stages");
    f.scene.Step(5);
    EXPECT_EQ(trace.Texts("StagesController.RequestStageSpawn").size(), 1u);
    f.scene.Step(2);
    EXPECT_EQ(trace.Texts("StagesController.RequestStageSpawn").size(), 2u);
}

TEST(StagesController, TheEndOfTheMultiplyGoldVideoMovesOnAsContinueDoes) {
    TraceCapture trace;
    StagesFixture f(10, 2);
    f.Spawn();
    f.scene.Step();
    SegmentsController::AllSegmentsFinished.Raise();
    // Raised in place of the continue button's event. It has to lead through the same menu loading
    // and delay to stage 3, and only once.
    AdsController::MultiplyGoldForAdApproved.Raise();
    f.scene.StepSeconds(0.3f);
    EXPECT_THAT(trace.Texts("StagesController.LoadingMenuStarted"), ElementsAre("StagesController.LoadingMenuStarted()"));
    EXPECT_THAT(trace.Texts("StagesController.RequestStageSpawn"),
                ElementsAre("StagesController.RequestStageSpawn(2, stages/s2)",
                            "StagesController.RequestStageSpawn(3, stages/s3)"));
}

TEST(StagesController, ProgressIsSegmentsReachedOverSegmentCount) {
    TraceCapture trace;
    StagesFixture f(3, 0);
    f.Spawn();
    f.scene.Step();
    SegmentsController::SegmentsProgressChanged.Raise(1, 4);
    SegmentsController::SegmentsProgressChanged.Raise(4, 4);
    // A segment count of zero gives full progress, 1, rather than a division by zero. The leading
    // 0 in the expected list comes from the spawn.
    SegmentsController::SegmentsProgressChanged.Raise(0, 0);
    EXPECT_THAT(trace.Texts("StagesController.StageProgressChanged"),
                ElementsAre("StagesController.StageProgressChanged(0)", "StagesController.StageProgressChanged(0.25)",
                            "StagesController.StageProgressChanged(1)", "StagesController.StageProgressChanged(1)"));
}

TEST(StagesController, StagesBeyondTheAuthoredOnesAreThreeSegmentsOfLaterStagesDrawnAnew) {
    // Thirty authored stages have the indices 0 to 29, so a saved 30 is the first one past the
    // end.
    StagesFixture f(30, 30);
    f.config.randomMinStage = 10;
    auto& controller = f.Spawn();
    std::set<std::vector<std::string>> draws;
    for (int build = 0; build < 20; ++build) {
        StageConfig* stage = controller.GetCurrentStageConfig();
        // The config returned is the shared random one, refilled by each call. A caller who needs
        // the same segments twice must keep a copy, since asking again draws others.
        ASSERT_EQ(stage, &f.random);
        ASSERT_EQ(stage->segmentPaths.size(), 3u);
        for (const auto& path : stage->segmentPaths) {
            // Drops the leading "s" and lets stoi stop at the closing letter: "s12b" gives 12.
            // With randomMinStage at 10 the lowest index let through is 9.
            const int from = std::stoi(path.substr(1));
            EXPECT_GE(from, 9) << path;
            EXPECT_LE(from, 29) << path;
        }
        draws.insert(stage->segmentPaths);
    }
    // The limit of 10 distinct draws out of 20 is loose on purpose of chance: a few repeats may
    // happen, a fixed choice may not.
    EXPECT_GT(draws.size(), 10u);
}

TEST(StagesController, DebugKeysChooseTheRecord) {
    struct Case {
        const char* name;
        int stage;
        int overrideLevel;  // -1: absent
        bool simpleLevels;
        const char* expected;
    };
    // An override within the list comes first, and 99 is dropped because there are only 12 stages.
    // The simple rows agree with the remainder by 5: 5 and 10 give 0, and 7 gives 2 although stage
    // 7 exists.
    const Case cases[] = {
        {"plain", 4, -1, false, "stages/s4"},
        {"override", 4, 8, false, "stages/s8"},
        {"override beats simple", 4, 2, true, "stages/s2"},
        {"override out of range is ignored", 4, 99, false, "stages/s4"},
        {"simple 0", 0, -1, true, "stages/s0"},
        {"simple 5", 5, -1, true, "stages/s0"},
        {"simple 10", 10, -1, true, "stages/s0"},
        {"simple 7", 7, -1, true, "stages/s2"},
    };
    for (const Case& c : cases) {
        StagesFixture f(12, c.stage);
        if (c.overrideLevel >= 0) f.scene.store().SetInt("DEBUG_OVERRIDELEVEL", c.overrideLevel);
        if (c.simpleLevels) f.scene.store().SetString("DEBUG_SIMPLELEVELS", "");
        auto& controller = f.Spawn();
        EXPECT_EQ(controller.GetCurrentStageConfig()->resourcePath(), c.expected) << c.name;
    }
}

TEST(StagesController, SimpleLevelsStillCountWinsOneByOne) {
    StagesFixture f(12, 5);
    f.scene.store().SetString("DEBUG_SIMPLELEVELS", "1");
    auto& controller = f.Spawn();
    f.scene.Step();
    SegmentsController::AllSegmentsFinished.Raise();
    // The counter goes from 5 to 6 while the stage played goes from s0 to s1. Saving the reduced
    // number instead would trap the player among the first five stages.
    EXPECT_EQ(f.scene.store().GetInt("Stage"), 6);
    EXPECT_EQ(controller.GetCurrentStageConfig()->resourcePath(), "stages/s1");
}

TEST(StagesController, ASavedStageBelowZeroStartsTheFirstStageWithAWarning) {
    struct Case {
        int saved;
        bool simpleLevels;
    };
    // A remainder keeps the sign of a negative number in C++, so -7 taken by 5 would be -2, no
    // valid index; the smallest int also has no positive counterpart. Hence the number must be
    // brought up to 0 before it is used, with simple levels or without.
    const Case cases[] = {{-1, false}, {-7, true}, {std::numeric_limits<int>::min(), false},
                          {std::numeric_limits<int>::min(), true}};
    for (const Case& c : cases) {
        // The log is captured before the spawn so that a warning given while the controller starts
        // is not missed.
        engine::LogCapture log;
        TraceCapture trace;
        StagesFixture f(6);
        f.scene.store().SetInt("Stage", c.saved);
        if (c.simpleLevels) f.scene.store().SetString("DEBUG_SIMPLELEVELS", "");
        auto& controller = f.Spawn();
        f.scene.Step();
        EXPECT_EQ(controller.currentStageId(), 0) << c.saved;
        EXPECT_THAT(trace.Texts("StagesController.StageStarted"), ElementsAre("StagesController.StageStarted(0)"));
        EXPECT_TRUE(log.Contains("saved Stage " + std::to_string(c.saved) + " is below 0")) << c.saved;
    }
}

}  // namespace
}  // namespace wirecity
