/*
 * Drives the stage widgets the way the game does: each test builds a small node tree in a
 * TestScene, raises the static events of StagesController, SegmentsController or
 * ResetingController itself, and reads back the public state of the widgets. No controller needs
 * to exist for this, but a widget has to be in the scene before the event it should hear. A check
 * straight after a raise demands that the handler acts at once; a step in between leaves room for
 * work done in a frame. Two fixtures prepare the translated labels and the result window for the
 * tests that share them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/continue_button.h"
#include "game/flow/reseting_controller.h"
#include "game/presentation/segment_debug_frame_view.h"
#include "game/presentation/segmented_progress_bar_view.h"
#include "game/flow/segments_controller.h"
#include "game/ui/stage_finished_window.h"
#include "game/presentation/stage_labels.h"
#include "game/presentation/stage_progress_bar.h"
#include "game/flow/stages_controller.h"
#include "game/flow/start_game_button.h"
#include "game/ui/translation_controller.h"
#include "game/ui/window.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// The RectTransform goes on first because the tests read and set sizes through it and put their UI
// components on top of it.
engine::Node& WidgetNode(TestScene& scene, const std::string& name, engine::Node* parent = nullptr) {
    engine::Node& node = scene.scene().CreateNode(name, parent);
    node.AddComponent<engine::RectTransform>();
    return node;
}

TEST(StageProgressBar, WidensTowardsProgressAndJumpsToEmptyOnNewStage) {
    TestScene scene;
    engine::Node& node = WidgetNode(scene, "Bar");
    // The width starts empty, while the height of 40 must come through untouched: the bar may
    // change only its width.
    node.GetComponent<engine::RectTransform>()->sizeDelta = {0.0f, 40.0f};
    node.AddComponent<StageProgressBar>();
    StagesController::StageProgressChanged.Raise(0.5f);
    // The width moves towards its target over several frames, so two seconds pass before it is
    // compared, and then only to within one unit of 300.
    scene.StepSeconds(2.0f);
    auto& rect = *node.GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rect.Width(), 300.0f, 1.0f);
    EXPECT_EQ(rect.Height(), 40.0f);
    StagesController::StageProgressChanged.Raise(0.0f);
    // There is no step between the raise and this check, so an empty bar has to be set inside the
    // handler and not animated backwards.
    EXPECT_EQ(rect.Width(), 0.0f);
}

TEST(SegmentedProgressBar, MarkersFollowTheSegmentsAndTheBackgroundTheEnd) {
    TestScene scene;
    engine::Node& frame = WidgetNode(scene, "Frame");
    // The width of 10 is a throwaway that the view must replace with the fitted one; the height of
    // 50 must survive.
    frame.GetComponent<engine::RectTransform>()->sizeDelta = {10.0f, 50.0f};
    engine::Node& row = WidgetNode(scene, "Row", &frame);
    row.AddComponent<engine::HorizontalLayoutGroup>([](engine::HorizontalLayoutGroup& l) { l.spacing = 12.0f; });
    auto& view = row.AddComponent<SegmentedProgressBarView>(
        [](SegmentedProgressBarView& v) { v.segmentWidget.path = "ui/segment_widget"; });
    engine::Node& background = WidgetNode(scene, "NextBackground");
    auto& image = background.AddComponent<engine::Image>();
    background.AddComponent<NextStageLabelBackground>();

    StageConfig stage;
    // No segments are spawned here, so only the number of paths matters: one marker is expected
    // for each.
    stage.segmentPaths = {"a", "b", "c", "d"};
    StagesController::RequestStageSpawn.Raise(0, &stage);
    scene.Step();
    using Look = SegmentWidget::Look;
    // Reads the widget list afresh on each call, so the same helper stays valid after the markers
    // change their look.
    auto looks = [&] {
        std::vector<Look> result;
        for (SegmentWidget* w : view.spawnedWidgets()) result.push_back(w->look());
        return result;
    };
    ASSERT_EQ(view.spawnedWidgets().size(), 4u);
    EXPECT_THAT(looks(), ElementsAre(Look::Current, Look::Locked, Look::Locked, Look::Locked));
    // Four markers of 72 and the three gaps of 12 between them give 288 + 36 = 324. The size is
    // checked on the row's parent, which is the node the view has to fit.
    EXPECT_EQ(frame.GetComponent<engine::RectTransform>()->Width(), 72.0f * 4 + 12.0f * 3);
    EXPECT_EQ(frame.GetComponent<engine::RectTransform>()->Height(), 50.0f);
    // The look is only a state value; the alpha shows that the matching part of the marker is
    // really visible.
    auto* current = view.spawnedWidgets()[0]->currentState;
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->alpha, 1.0f);

    // The first argument counts finished segments, so it is also the index of the current one:
    // with 2 of 4, markers 0 and 1 are finished, 2 is current and 3 is locked. With 4 of 4 no
    // index is left to be current.
    SegmentsController::SegmentsProgressChanged.Raise(2, 4);
    EXPECT_THAT(looks(), ElementsAre(Look::Finished, Look::Finished, Look::Current, Look::Locked));
    StagesController::StageProgressChanged.Raise(0.5f);
    // The background answers to the stage's progress and not to the segment counts: it is off at
    // 0.5 and on at 1.0.
    EXPECT_FALSE(image.enabled());
    SegmentsController::SegmentsProgressChanged.Raise(4, 4);
    StagesController::StageProgressChanged.Raise(1.0f);
    EXPECT_THAT(looks(), ElementsAre(Look::Finished, Look::Finished, Look::Finished, Look::Finished));
    EXPECT_TRUE(image.enabled());

    // A second request must replace the row, not add to it. Both the view's list and the row's
    // children are counted, since a list could shrink while old nodes stayed in the layout.
    stage.segmentPaths = {"a", "b"};
    StagesController::RequestStageSpawn.Raise(1, &stage);
    scene.Step();
    EXPECT_EQ(view.spawnedWidgets().size(), 2u);
    EXPECT_EQ(row.childCount(), 2u);  // the old markers are gone
}

// A scene with the real translation table in two languages and the stage labels.
struct LabelsFixture {
    LabelsFixture() {
        // The first row names the key column and the languages; each later row holds a key and its
        // text in that column order.
        config.SetTableText("key;en-us;fr-fr\nLEVEL;Level;Niveau\nSTAGE_COMPLETE;COMPLETE!;TERMINÉ !\n"
                            "STAGE_FAILED;FAILURE;ÉCHEC\nTAP_TO_RETRY;Tap to Retry;Touchez pour réessayer\n");
        // The table has to be in the container before the controller is spawned, so that the
        // controller can find it there.
        scene.scene().container().Register(config);
        translation = &scene.Spawn<TranslationController>("Translation");
    }
    engine::Label& Add(const std::string& name) {
        return WidgetNode(scene, name).AddComponent<engine::Label>();
    }
    TestScene scene;
    TranslationConfig config;
    TranslationController* translation = nullptr;
};

TEST(StageLabels, ShowTheStageNumbersWithTheirPrefixInTheCurrentLanguage) {
    LabelsFixture f;
    engine::Label& plain = f.Add("Current");
    plain.node().AddComponent<CurrentStageLabel>();
    engine::Label& coded = f.Add("CurrentCoded");
    coded.node().AddComponent<CurrentStageLabel>([](CurrentStageLabel& l) { l.prefixTranslationCode = "LEVEL"; });
    engine::Label& next = f.Add("Next");
    next.node().AddComponent<NextStageLabel>();
    f.scene.Step();
    // Stage ids count from zero and the labels from one, so id 0 reads "Level 1" and the next
    // label "2". The labels work from the id alone, which is why a null config will do.
    StagesController::RequestStageSpawn.Raise(0, nullptr);
    StagesController::StageStarted.Raise(0);
    EXPECT_EQ(plain.text, "Level 1");
    EXPECT_EQ(coded.text, "Level 1");
    EXPECT_EQ(next.text, "2");
    // The coded label must be rewritten by the language change itself, without a new stage event
    // or a frame.
    f.translation->ChangeLanguage("fr-fr");
    EXPECT_EQ(plain.text, "Level 1");  // no code: the fixed prefix
    EXPECT_EQ(coded.text, "Niveau 1");
    EXPECT_EQ(next.text, "2");
    // Only the request is raised this time: the current number must follow it without waiting for
    // the stage to start.
    StagesController::RequestStageSpawn.Raise(9, nullptr);
    EXPECT_EQ(coded.text, "Niveau 10");
}

TEST(StageLabels, TheLastStageNumberShowsAsTheLargestInsteadOfWrappingRound) {
    LabelsFixture f;
    engine::Label& next = f.Add("Next");
    next.node().AddComponent<NextStageLabel>();
    f.scene.Step();
    // The next stage's number is the id plus two, here 2147483648, which is one more than a 32-bit
    // int can hold, so the label must stop at 2147483647.
    StagesController::RequestStageSpawn.Raise(2147483646, nullptr);
    StagesController::StageStarted.Raise(2147483646);
    EXPECT_EQ(next.text, "2147483647");
}

TEST(StageLabels, TheResultReadsCompleteOrFailureAndOnlyALossAsksForARetry) {
    LabelsFixture f;
    engine::Label& result = f.Add("Result");
    result.node().AddComponent<StageResultLabel>();
    engine::Label& tap = f.Add("Tap");
    // Starting from some text proves that a win clears the label and does not merely leave it
    // empty.
    tap.text = "authored";
    tap.node().AddComponent<TapToContinueLabel>();
    f.scene.Step();
    StagesController::StageFinished.Raise(0, true);
    EXPECT_EQ(result.text, "COMPLETE!");
    EXPECT_EQ(tap.text, "");
    StagesController::StageFinished.Raise(1, false);
    EXPECT_EQ(result.text, "FAILURE");
    EXPECT_EQ(tap.text, "Tap to Retry");
    f.translation->ChangeLanguage("fr-fr");
    StagesController::StageFinished.Raise(1, true);
    EXPECT_EQ(result.text, "TERMINÉ !");
}

// The result window with its two looks and a continue button inside.
struct ResultWindowFixture {
    ResultWindowFixture() {
        engine::Node& panel = WidgetNode(scene, "Result");
        panel.AddComponent<engine::CanvasGroup>();
        // Without the animation the window reaches its final state inside the event handler, so
        // the tests can check it with no steps.
        window = &panel.AddComponent<Window>([](Window& w) { w.skipAnimation = true; });
        success = &WidgetNode(scene, "Success", &panel).AddComponent<engine::CanvasGroup>();
        failure = &WidgetNode(scene, "Failure", &panel).AddComponent<engine::CanvasGroup>();
        // Both looks must exist by now, because the lambda copies their pointers into the
        // component.
        panel.AddComponent<StageFinishedWindow>([this](StageFinishedWindow& w) {
            w.successState = success;
            w.failureState = failure;
        });
        engine::Node& buttonNode = WidgetNode(scene, "Continue", &panel);
        buttonNode.AddComponent<engine::Image>();
        button = &buttonNode.AddComponent<engine::Button>();
        buttonNode.AddComponent<ContinueButton>();
        scene.Step();
    }
    // Frames of 0.05 s put the button's one-second limit between frame counts the test can reach:
    // 19 frames make 0.95 s and two more 1.05 s.
    TestScene scene{testing::ContentFolder(), 0.05f};
    Window* window = nullptr;
    engine::CanvasGroup *success = nullptr, *failure = nullptr;
    engine::Button* button = nullptr;
};

TEST(StageFinishedWindow, OpensWithTheResultsLookAndClosesOnLoadingOrRestart) {
    ResultWindowFixture f;
    StagesController::StageFinished.Raise(0, true);
    EXPECT_TRUE(f.window->IsOpened());
    EXPECT_EQ(f.success->alpha, 1.0f);
    EXPECT_EQ(f.failure->alpha, 0.0f);
    StagesController::LoadingMenuStarted.Raise();
    EXPECT_FALSE(f.window->IsOpened());
    // Reopening with the other result shows that the look left by the win is taken away as well as
    // the new one shown.
    StagesController::StageFinished.Raise(0, false);
    EXPECT_EQ(f.success->alpha, 0.0f);
    EXPECT_EQ(f.failure->alpha, 1.0f);
    ResetingController::SegmentRestarted.Raise(false);
    EXPECT_FALSE(f.window->IsOpened());
}

TEST(ContinueButton, IgnoresPressesInTheFirstSecondOfEveryOpening) {
    ResultWindowFixture f;
    TraceCapture trace;
    for (int opening = 1; opening <= 2; ++opening) {
        StagesController::StageFinished.Raise(0, true);
        f.scene.StepSeconds(0.95f);
        f.button->Click();
        // The trace also keeps the presses of earlier openings, so the second opening expects one
        // before its limit and two after it.
        EXPECT_EQ(trace.Texts("ContinueButton").size(), size_t(opening - 1)) << opening;
        f.scene.StepSeconds(0.1f);
        f.button->Click();
        EXPECT_EQ(trace.Texts("ContinueButton").size(), size_t(opening)) << opening;
        // Two seconds closed would use up a limit counted from the first opening; the next early
        // press is ignored only if opening starts the count again.
        f.window->Close();
        f.scene.StepSeconds(2.0f);
    }
}

TEST(StartGameButton, AsksForTheGameToStart) {
    TestScene scene;
    engine::Node& node = WidgetNode(scene, "Start");
    node.AddComponent<engine::Image>();
    auto& button = node.AddComponent<engine::Button>();
    node.AddComponent<StartGameButton>();
    TraceCapture trace;
    button.Click();
    EXPECT_THAT(trace.Texts("StartGameButton"), ElementsAre("StartGameButton.RequestGameStart()"));
}

TEST(SegmentDebugFrameView, TheAuthoringFrameNeverShowsInPlay) {
    TestScene scene;
    engine::Node& segment = scene.scene().CreateNode("Segment");
    scene.scene().CreateNode("Frame", &segment).AddComponent<SegmentDebugFrameView>();
    scene.Step();
    // The frame must be removed from its parent, not just hidden, so the child count is what is
    // checked.
    EXPECT_EQ(segment.childCount(), 0u);
}

}  // namespace
}  // namespace wirecity
