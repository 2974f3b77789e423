// The real main scene, headless: its screens follow the stage flow and the player's keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/app/script.h"
#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/presentation/camera_controller.h"
#include "game/ui/loading_window.h"
#include "game/ui/translatable_label.h"
#include "game/ui/translation_controller.h"
#include "game/ui/window.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// Loads the real main scene into a headless TestScene and reaches its widgets by path. Load has to
// come first in each test, since every helper looks its nodes up in the loaded scene.
class MainScene : public ::testing::Test {
protected:
    void Load(int savedStage) {
        // The stored stage is zero-based, so Load(2) shows Level 3. With 0 the key is not written
        // at all, which makes the player a new one.
        if (savedStage > 0) scene.store().SetInt("Stage", savedStage);
        scene.scenes().LoadNow("Main");
        scene.Step();
    }
    // Paths are relative to the canvas, so "Gameplay/TopBar" means Main/Canvas/Gameplay/TopBar.
    // The board's nodes lie outside the canvas and are found by Drag in another way.
    engine::Node& Node(const std::string& path) {
        engine::Node* node = scene.scene().Find("Main/Canvas/" + path);
        if (!node) ADD_FAILURE() << "no node Main/Canvas/" << path;
        return *node;
    }
    Window& WindowAt(const std::string& path) { return *Node(path).GetComponent<Window>(); }
    engine::Button& ButtonAt(const std::string& path) { return *Node(path).GetComponent<engine::Button>(); }
    const std::string& TextAt(const std::string& path) { return Node(path).GetComponent<engine::Label>()->text; }
    // A finger's tap on the widget, through the input queue and the interface's touch routing.
    void Tap(const std::string& path) { scene.TapNode(Node(path)); }
    // A finger's drag from one scene node to another over half a second.
    void Drag(const std::string& from, const std::string& to) {
        engine::Vec2 a{0.0f}, b{0.0f};
        engine::Node* start = engine::FindNodeByPath(scene.scene(), from);
        engine::Node* end = engine::FindNodeByPath(scene.scene(), to);
        // An assertion in a helper ends only the helper. The test goes on after it, with the
        // failure recorded.
        ASSERT_TRUE(start && end) << from << " " << to;
        // Both ends are turned into screen positions before the finger goes down. The path stays
        // fixed even though the dragged node moves with the finger.
        ASSERT_TRUE(engine::ScreenPositionOf(*start, a) && engine::ScreenPositionOf(*end, b));
        engine::Input::InjectPointer(engine::PointerPhase::Began, a);
        scene.Step();
        // Thirty equal parts, one a frame: at i = 15 the finger is halfway, at i = 30 it is
        // exactly on the target. Each position gets a frame of its own, so the game sees a
        // movement and not a jump.
        for (int i = 1; i <= 30; ++i) {
            engine::Input::InjectPointer(engine::PointerPhase::Held, a + (b - a) * (float(i) / 30.0f));
            scene.Step();
        }
        engine::Input::InjectPointer(engine::PointerPhase::Ended, b);
        scene.Step();
    }
    void Press(int key) { scene.PressKey(key); }

    TestScene scene;
};

TEST_F(MainScene, AFreshProfilePlaysStageOneAtOnce) {
    Load(0);
    scene.StepSeconds(0.5f);
    EXPECT_TRUE(WindowAt("Gameplay").IsOpened());
    EXPECT_FALSE(WindowAt("MainMenu").IsOpened());
    // The window is not only open but fully faded in after half a second.
    EXPECT_EQ(WindowAt("Gameplay").canvasGroup().alpha, 1.0f);
    EXPECT_EQ(TextAt("Gameplay/TopBar/StageLabel"), "Level 1");
}

TEST(MainSceneMixer, TheMixingWidgetShowsItsThreeMixesFromLevelFourOverTheResetAndSkipButtons) {
    // Stored stages 2 and 3 are levels 3 and 4, the two sides of the level at which the widget
    // first appears.
    for (const int stage : {2, 3}) {
        // A scene of its own for each stage, so nothing from the first round can show the widget
        // in the second.
        TestScene scene;
        scene.store().SetInt("Stage", stage);
        scene.scenes().LoadNow("Main");
        scene.Step();
        // With a stage saved the game opens in the menu, so the board's screen has to be started
        // by its button first.
        scene.scene().Find("Main/Canvas/MainMenu/StartButton")->GetComponent<engine::Button>()->Click();
        scene.StepSeconds(1.0f);
        engine::Node& mixer = *scene.scene().Find("Main/Canvas/Gameplay/Mixer");
        EXPECT_EQ(mixer.GetComponent<engine::CanvasGroup>()->alpha, stage == 3 ? 1.0f : 0.0f) << stage;
        const engine::Color orange = mixer.Find("Mix0/Mix")->GetComponent<engine::Image>()->color;
        // Red above green above blue is enough to tell orange, and it leaves the exact shade free
        // to change.
        EXPECT_GT(orange.r, orange.g);
        EXPECT_GT(orange.g, orange.b);
        const engine::UiRect widget = mixer.GetComponent<engine::RectTransform>()->WorldRect();
        for (const char* button : {"ResetButton", "SkipButton"}) {
            engine::Node& b = *scene.scene().Find(std::string("Main/Canvas/Gameplay/BottomBar/") + button);
            // The interface counts y from the bottom, so the widget's lower edge has to be at or
            // above the upper edge of each button.
            EXPECT_GE(widget.min.y, b.GetComponent<engine::RectTransform>()->WorldRect().max.y) << button;
        }
    }
}

TEST_F(MainScene, AReturningPlayerSeesTheMenuAndItsStartButtonStartsTheStage) {
    Load(2);
    scene.StepSeconds(0.5f);
    EXPECT_TRUE(WindowAt("MainMenu").IsOpened());
    EXPECT_FALSE(WindowAt("Gameplay").IsOpened());
    EXPECT_EQ(TextAt("MainMenu/Title/Stage"), "Level 3");
    EXPECT_TRUE(ButtonAt("MainMenu/StartButton").IsInteractable());
    // Tracing starts only once the menu is up, so the one StageStarted below is the button's
    // doing.
    TraceCapture trace;
    ButtonAt("MainMenu/StartButton").Click();
    scene.StepSeconds(0.5f);
    // The signal carries the zero-based index: 2 for the stage the menu calls Level 3.
    EXPECT_THAT(trace.Texts("StagesController.StageStarted"), ElementsAre("StagesController.StageStarted(2)"));
    EXPECT_TRUE(WindowAt("Gameplay").IsOpened());
    EXPECT_FALSE(WindowAt("MainMenu").IsOpened());
}

TEST_F(MainScene, TheMenuPreviewsTheStagesFirstBoardAlsoAfterAWin) {
    // The first board is taken to be the one furthest left. The check runs twice, for the stage
    // loaded at the start and for the one loaded after a win, because the second also has an older
    // stage to clear away.
    auto expectFirstBoard = [&](const char* when) {
        ASSERT_TRUE(WindowAt("MainMenu").IsOpened()) << when;
        float firstX = std::numeric_limits<float>::max();
        for (engine::Component* c : scene.scene().components()) {
            auto* segment = dynamic_cast<SegmentView*>(c);
            // Boards of the old stage may still be in the scene while they wait to be destroyed.
            // They are skipped, or one of them could pass for the leftmost board of the new stage.
            if (segment && !segment->node().isDestroyPending()) firstX = std::min(firstX, segment->GetWorldPosition().x);
        }
        // The board's camera, which frames the board behind the city the menu shows.
        const engine::Camera* camera = nullptr;
        for (engine::Component* c : scene.scene().components()) {
            if (auto* controller = dynamic_cast<CameraController*>(c)) camera = controller->camera();
        }
        ASSERT_NE(camera, nullptr);
        // Only x is compared. The tolerance has to stay smaller than the distance from the first
        // board to the centre of a stage with two boards, or a camera aimed at the gap would pass.
        EXPECT_NEAR(camera->node().position().x, firstX, 1.5f) << when;
    };
    Load(1);  // two boards: the gap between them lies at the centre
    scene.StepSeconds(0.5f);
    expectFirstBoard("stage 2 in the menu");
    ButtonAt("MainMenu/StartButton").Click();
    scene.StepSeconds(0.5f);
    // Wins the stage without playing it: the screens follow this signal, not the cables
    // themselves.
    SegmentsController::AllSegmentsFinished.Raise();
    // Waits out the second during which the continue button does not react yet.
    scene.StepSeconds(1.2f);
    Tap("StageFinished/Card/Success/ContinueButton");
    scene.StepSeconds(1.0f);
    ButtonAt("ParcelFinished/Card/Buttons/ClaimButton").Click();  // the win completed the first parcel
    expectFirstBoard("stage 3 in the menu after winning stage 2");
}

TEST_F(MainScene, AWinShowsCompleteAndContinueAfterASecondLoadsTheNextStageUnderTheOverlay) {
    Load(0);
    scene.StepSeconds(0.5f);
    // The signal is raised by hand to stand for a solved board, and one frame is enough to swap
    // the windows.
    SegmentsController::AllSegmentsFinished.Raise();
    scene.Step();
    EXPECT_TRUE(WindowAt("StageFinished").IsOpened());
    EXPECT_FALSE(WindowAt("Gameplay").IsOpened());
    EXPECT_EQ(TextAt("StageFinished/Card/Result"), "COMPLETE!");
    EXPECT_EQ(Node("StageFinished/Card/Success").GetComponent<engine::CanvasGroup>()->alpha, 1.0f);

    TraceCapture trace;
    // This click comes one frame after the win and has to be ignored.
    ButtonAt("StageFinished/Card/Success/ContinueButton").Click();
    scene.StepSeconds(0.5f);
    EXPECT_TRUE(trace.Texts("ContinueButton").empty());  // too soon
    // Together with the half second before it this makes 1.1 seconds, just past the delay.
    scene.StepSeconds(0.6f);
    Tap("StageFinished/Card/Success/ContinueButton");  // the hidden restart button above lets it through
    auto& loading = *Node("Loading").GetComponent<LoadingWindow>();
    // The overlay is up as soon as the tap is done, so it already hides the board when the stage
    // is replaced.
    EXPECT_TRUE(loading.isVisible());
    EXPECT_FALSE(WindowAt("StageFinished").IsOpened());
    scene.StepSeconds(0.5f);
    // Exactly one request, for index 1, which is the second stage. The early click would have
    // added another had it counted.
    EXPECT_THAT(trace.Texts("StagesController.RequestStageSpawn"),
                ElementsAre("StagesController.RequestStageSpawn(1, stages/stage02)"));
    // The first win completes the city's first parcel: its window has the screen until it is claimed.
    EXPECT_TRUE(WindowAt("ParcelFinished").IsOpened());
    EXPECT_FALSE(WindowAt("MainMenu").IsOpened());
    // The parcel window holds the menu back. Only claiming it opens the menu, so later steps that
    // need the menu have to go through here.
    ButtonAt("ParcelFinished/Card/Buttons/ClaimButton").Click();
    EXPECT_FALSE(WindowAt("ParcelFinished").IsOpened());
    EXPECT_TRUE(WindowAt("MainMenu").IsOpened());
    EXPECT_EQ(TextAt("MainMenu/Title/Stage"), "Level 2");
    scene.StepSeconds(0.5f);
    EXPECT_EQ(loading.currentAlpha(), 0.0f);  // uncovered again once the stage is built
    // Index 1 is saved, the same stage that the menu shows as Level 2.
    EXPECT_EQ(scene.store().GetInt("Stage"), 1);
}

TEST_F(MainScene, TheSettingsBlockTheBoardAndEscapeLeavesThemThenTogglesTheQuitPrompt) {
    Load(0);
    scene.StepSeconds(0.5f);
    TraceCapture trace;
    ButtonAt("Gameplay/SettingsButton").Click();
    scene.StepSeconds(0.3f);
    EXPECT_TRUE(WindowAt("Settings").IsOpened());
    // A touch anywhere on the board lands on the settings' backdrop instead.
    EXPECT_TRUE(scene.scene().System<engine::UiSystem>().Raycast({540, 1700}) != nullptr);
    // Key 27 is Escape. The same key is pressed three times and does something else each time: it
    // closes the settings, opens the quit prompt and closes it again. One press must never do two
    // of these at once.
    Press(27);
    EXPECT_FALSE(WindowAt("Settings").IsOpened());
    EXPECT_FALSE(WindowAt("Quit").IsOpened());  // the settings had the key
    Press(27);
    EXPECT_TRUE(WindowAt("Quit").IsOpened());
    Press(27);
    EXPECT_FALSE(WindowAt("Quit").IsOpened());
    // The quit prompt stops the board as the settings do.
    EXPECT_THAT(trace.Texts("SettingsWindow"),
                ElementsAre("SettingsWindow.RequestInputBlock(true)", "SettingsWindow.RequestInputBlock(false)",
                            "SettingsWindow.RequestInputBlock(true)", "SettingsWindow.RequestInputBlock(false)"));
}

TEST_F(MainScene, TheSettingsShowTheVersionAndSayWhenNoBrowserOpensAPage) {
    Load(0);
    scene.StepSeconds(0.5f);
    Tap("Gameplay/SettingsButton");
    scene.StepSeconds(0.3f);
    // Searching from position 0 makes this a test of the beginning only. The list of feature
    // states after the dash may change without breaking it.
    EXPECT_EQ(TextAt("Settings/Card/Version").rfind("v." + std::string(WIRECITY_VERSION) + " - ", 0), 0u);
    Tap("Settings/Card/TermsOfUse");
    // The test device records the address instead of opening a browser.
    EXPECT_THAT(scene.device().openedUrls, ElementsAre("https://wirecity.example.org/terms"));
    EXPECT_EQ(TextAt("Settings/Card/Notice"), "");
    // Makes the next page fail to open. The notice then spells out the address, so the player can
    // still reach the page.
    scene.device().hasBrowser = false;
    Tap("Settings/Card/PrivacyPolicy");
    EXPECT_EQ(TextAt("Settings/Card/Notice"), "NO BROWSER COULD OPEN THIS PAGE:\nhttps://wirecity.example.org/privacy");
}

TEST_F(MainScene, TheBoardTakesNoTouchWhileTheSettingsAreOpenNorOneMeantForAButton) {
    Load(0);
    scene.StepSeconds(1.0f);
    TraceCapture trace;
    ButtonAt("Gameplay/SettingsButton").Click();
    scene.StepSeconds(0.3f);
    // The same drag is made twice. The second one, with the settings closed, has to pick up the
    // cable, which proves that the first failed because of the settings and not because the drag
    // missed the cable.
    Drag("Cable/TipEnd", "Box/Socket/Point");
    EXPECT_TRUE(trace.Texts("InputController.CablePickedUp").empty());
    Press(27);  // the settings close
    scene.StepSeconds(0.3f);
    Drag("Cable/TipEnd", "Box/Socket/Point");
    EXPECT_EQ(trace.Texts("InputController.CablePickedUp").size(), 1u);
}

TEST_F(MainScene, ResetPutsTheBoardBackAsItWasBuilt) {
    Load(0);
    scene.StepSeconds(1.0f);
    engine::Node* tip = engine::FindNodeByPath(scene.scene(), "Cable/TipEnd");
    ASSERT_NE(tip, nullptr);
    // A copy, since the node's own position changes during the drag and is compared with this one
    // at the end.
    const engine::Vec3 resting = tip->position();
    TraceCapture trace;
    Drag("Cable/TipEnd", "Box/Socket/Point");
    scene.StepSeconds(0.7f);  // the tip flies into the socket and plugs
    ASSERT_EQ(trace.Texts("CableTipView.Attached").size(), 1u);
    // The tip has to be really away from its place first. Otherwise the last check would also pass
    // for a reset that did nothing, so the test stops here if the tip did not move.
    ASSERT_GT(glm::distance(tip->position(), resting), 1.0f);
    Tap("Gameplay/BottomBar/ResetButton");
    scene.Step(3);  // the links go at the end of the frame
    // True marks a reset made by the player's button.
    EXPECT_THAT(trace.Texts("ResetingController"), ElementsAre("ResetingController.SegmentRestarted(true)"));
    EXPECT_THAT(trace.Texts("AttachementPoint.Detached"), Contains("AttachementPoint.Detached(segments/stage01_a/Box/Socket/Point)"));
    // Reads the node found before the reset, so the test counts on the reset putting the same tip
    // back and not building a new one. The margin allows the cable to settle a little away from
    // its exact place.
    EXPECT_LT(glm::distance(tip->position(), resting), 0.3f);
}

TEST_F(MainScene, EveryTextFollowsTheLanguage) {
    // The language is stored before the scene loads, so the texts are already Russian when they
    // are first read.
    scene.store().SetString("LANG", "ru-ru");
    Load(0);
    scene.StepSeconds(0.5f);
    EXPECT_EQ(TextAt("Gameplay/TopBar/StageLabel"), "Уровень 1");
    // The settings and the menu are closed at this point. Their texts are translated all the same,
    // so opening them later needs no further work.
    EXPECT_EQ(TextAt("Settings/Card/Title"), "НАСТРОЙКИ");
    EXPECT_EQ(TextAt("Settings/Card/Language/Name"), "Русский");
    EXPECT_EQ(TextAt("MainMenu/StartButton/Text"), "ИГРАТЬ");
    // Every translated label found its key in the table.
    for (auto* label : scene.scene().root().GetComponentsInChildren<TranslatableUILabel>(true)) {
        // A label whose text equals its code has no entry in the table, so the player would see
        // the bare key.
        EXPECT_NE(label->GetComponent<engine::Label>()->text, label->translationCode) << label->node().Path();
    }
}

TEST_F(MainScene, EveryTranslatedTextFitsItsLineInEveryLanguage) {
    Load(0);
    scene.Step();
    auto* controller = scene.scene().root().GetComponentInChildren<TranslationController>();
    ASSERT_NE(controller, nullptr);
    // The list is gathered once and serves every language, because a change of language rewrites
    // the same labels in place.
    const auto labels = scene.scene().root().GetComponentsInChildren<TranslatableUILabel>(true);
    // Without this a search that finds nothing would let the loops below pass with no text
    // checked.
    ASSERT_GT(labels.size(), 10u);
    for (const char* language : {"en-us", "fr-fr", "de-de", "es-es", "ru-ru"}) {
        // No frame follows, so the new texts have to be on the labels when this call returns.
        controller->ChangeLanguage(language);
        for (auto* translated : labels) {
            const engine::Label& label = *translated->GetComponent<engine::Label>();
            // The layout has one width for each line, so a second entry means the translation has
            // wrapped.
            EXPECT_EQ(label.Layout().lineWidths.size(), 1u)
                << language << ": \"" << label.text << "\" at " << label.node().Path();
        }
    }
}

}  // namespace
}  // namespace wirecity
