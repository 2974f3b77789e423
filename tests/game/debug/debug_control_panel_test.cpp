// The debug panel of the real main scene, headless: opened as a tester would, pressed through
// the pointer, read back from the store, the trace and the screens.
#include "game/debug/debug_control_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/script.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "game/debug/debug_game_speed_controller.h"
#include "game/economy/gold_controller.h"
#include "game/economy/skins_controller.h"
#include "game/flow/continue_button.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_set.h"
#include "game/neons/neons_config.h"
#include "game/presentation/floor_controller.h"
#include "game/services/pellix_remote_version_label.h"
#include "game/ui/window.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// Runs the panel inside the Main scene. The scene is loaded only by Load or Open, so a test can
// first put keys in the store to have the panel start with them.
class DebugPanel : public ::testing::Test {
protected:
    void Load() {
        scene.scenes().LoadNow("Main");
        scene.Step();
    }
    // Loads the scene and opens the panel from the desktop key.
    void Open() {
        // F12 toggles the panel, so this relies on the freshly loaded scene starting with it
        // closed. The assertion below ends only this helper, not the test that called it.
        Load();
        Press(engine::KeyCode::F12);
        ASSERT_TRUE(panel().activeSelf());
    }
    // Paths are relative to Main/Canvas. Inactive nodes are found too, which the tests need to
    // look at the panel while it is closed.
    engine::Node& Node(const std::string& path) {
        engine::Node* node = scene.scene().Find("Main/Canvas/" + path);
        if (!node) ADD_FAILURE() << "no node Main/Canvas/" << path;
        return *node;
    }
    engine::Node& panel() { return Node("DebugPanel"); }
    Window& WindowAt(const std::string& path) { return *Node(path).GetComponent<Window>(); }
    // Returns a reference to the label's own text, so it follows later presses; copy it to keep an
    // old value.
    const std::string& TextOf(const std::string& button) { return Node(button + "/Text").GetComponent<engine::Label>()->text; }
    void Tap(const std::string& path, int frames = 2) { scene.TapNode(Node(path), frames); }
    void Press(int key) { scene.PressKey(key); }
    // Pages count from 0 and are reached by pressing the panel's own buttons. Ask only for a page
    // that exists: the buttons stop at the ends, so the loop would never reach any other number.
    void ShowPage(int page) {
        auto& controls = *panel().GetComponent<DebugControlPanel>();
        while (controls.currentPage() < page) Tap("DebugPanel/NextPage");
        while (controls.currentPage() > page) Tap("DebugPanel/PreviousPage");
    }
    size_t StageCount() { return scene.scene().container().Resolve<StageList>()->stages.size(); }

    // A frame of 1/64 s is exact in binary, so frame counts turn into exact times: 80 frames are
    // 1.25 s.
    TestScene scene{testing::ContentFolder(), 1.0f / 64.0f};
};

TEST_F(DebugPanel, OpensAfterFiveQuickTapsOnTheVersionLabelAndTogglesWithF12) {
    Load();
    EXPECT_FALSE(panel().activeSelf());
    // The version label sits on the settings screen, so that is opened first and given 30 frames
    // before the tapping starts.
    Tap("Gameplay/SettingsButton", 30);
    // Four quick taps, a pause longer than a second, then five quick ones.
    for (int i = 0; i < 4; ++i) Tap("Settings/Card/Version", 16);
    EXPECT_FALSE(panel().activeSelf());
    scene.Step(80);
    // Had the count survived the pause, the first of these would have been the fifth tap and
    // opened the panel.
    for (int i = 0; i < 4; ++i) Tap("Settings/Card/Version", 16);
    EXPECT_FALSE(panel().activeSelf()) << "the pause began a new series";
    Tap("Settings/Card/Version", 16);
    EXPECT_TRUE(panel().activeSelf());
    Tap("DebugPanel/Close");
    EXPECT_FALSE(panel().activeSelf());
    Press(engine::KeyCode::F12);
    EXPECT_TRUE(panel().activeSelf());
    Press(engine::KeyCode::F12);
    EXPECT_FALSE(panel().activeSelf());
}

TEST_F(DebugPanel, PagesShowOneAtATimeAndTheirButtonsStopAtTheEnds) {
    Open();
    auto& controls = *panel().GetComponent<DebugControlPanel>();
    // Asserted because the loops below index three fixed page paths.
    ASSERT_EQ(controls.pageCount(), 3u);
    const char* pages[] = {"DebugPanel/Pages/Game", "DebugPanel/Pages/Levels", "DebugPanel/Pages/Colors"};
    for (int shown = 0; shown < 3; ++shown) {
        ShowPage(shown);
        for (int i = 0; i < 3; ++i) {
            const auto& group = *Node(pages[i]).GetComponent<engine::CanvasGroup>();
            // Hidden pages are made transparent and deaf to input through their canvas group;
            // alpha alone would leave invisible buttons that still react.
            EXPECT_EQ(group.alpha, i == shown ? 1.0f : 0.0f) << shown << " " << i;
            EXPECT_EQ(group.interactable, i == shown);
        }
        EXPECT_EQ(Node("DebugPanel/PreviousPage").GetComponent<engine::Button>()->interactable, shown != 0);
        EXPECT_EQ(Node("DebugPanel/NextPage").GetComponent<engine::Button>()->interactable, shown != 2);
    }
    // The loop ended on page 2, where this button is disabled, so the press must change nothing.
    Tap("DebugPanel/NextPage");
    EXPECT_EQ(controls.currentPage(), 2) << "no page after the last";
}

TEST_F(DebugPanel, TogglesStoreTheirSwitchAndSayItOnTheirLabel) {
    // The label depends on whether the key is stored, not on what the feature is called.
    // CableBling is the reverse of the others: its key means no bling, so storing it turns the
    // label to OFF.
    struct Case {
        const char* button;
        const char* key;
        const char* whenStored;
        const char* whenAbsent;
    };
    const Case cases[] = {
        {"SimpleLevels", "DEBUG_SIMPLELEVELS", "Simple levels: ON", "Simple levels: OFF"},
        {"NeonCamera", "DEBUG_NEONCAMERA", "Mid Level Neon Camera: ON", "Mid Level Neon Camera: OFF"},
        {"CableBling", "DEBUG_NOBLING", "Cable Bling: OFF", "Cable Bling: ON"},
        {"OldColorMixing", "DEBUG_OLDMIXCOLOR", "Old Color Mixing: ON", "Old Color Mixing: OFF"},
    };
    Open();
    ShowPage(1);
    for (const Case& c : cases) {
        const std::string button = std::string("DebugPanel/Pages/Levels/") + c.button;
        EXPECT_EQ(TextOf(button), c.whenAbsent);
        Tap(button);
        EXPECT_EQ(scene.store().FindInt(c.key), 1) << c.key;
        EXPECT_EQ(TextOf(button), c.whenStored);
        Tap(button);
        // Switching back removes the key instead of storing 0, so a test for its presence is
        // enough to read the switch.
        EXPECT_FALSE(scene.store().HasKey(c.key)) << c.key;
        EXPECT_EQ(TextOf(button), c.whenAbsent);
    }
}

TEST_F(DebugPanel, SimpleLevelsOnAndOffLeavesTheNeonCameraAsItWas) {
    for (const bool neonCamera : {false, true}) {
        // Both rounds share one scene and store, so the keys of the first must go before the
        // second. Open then loads Main again, which starts with the panel closed.
        scene.store().DeleteAll();
        if (neonCamera) scene.store().SetInt("DEBUG_NEONCAMERA", 1);
        Open();
        ShowPage(1);
        Tap("DebugPanel/Pages/Levels/SimpleLevels");
        Tap("DebugPanel/Pages/Levels/SimpleLevels");
        EXPECT_FALSE(scene.store().HasKey("DEBUG_SIMPLELEVELS"));
        // The neon camera key must be there afterwards exactly when it was there before: neither
        // left behind by the simple levels switch nor removed by it.
        EXPECT_EQ(scene.store().HasKey("DEBUG_NEONCAMERA"), neonCamera);
        EXPECT_EQ(TextOf("DebugPanel/Pages/Levels/NeonCamera"),
                  neonCamera ? "Mid Level Neon Camera: ON" : "Mid Level Neon Camera: OFF");
    }
}

TEST_F(DebugPanel, TheLevelCommandCyclesThroughEveryStageAndThenOffWhateverIsStored) {
    // Stored stage numbers count from 0 and the label counts from 1, so 7 shows as 8.
    scene.store().SetInt("DEBUG_OVERRIDELEVEL", 7);
    Open();
    ShowPage(1);
    const std::string button = "DebugPanel/Pages/Levels/OverrideLevel";
    EXPECT_EQ(TextOf(button), "Override level (8)");
    const int stages = int(StageCount());
    // Guarantees that the stored 7 names a real stage before the cycle is walked.
    ASSERT_GE(stages, 10);
    // The first press goes to stage 0, not on from the stored 7 to 8: a new panel starts its round
    // at the front whatever the store holds. After that each press stores i and shows i + 1.
    for (int i = 0; i < stages; ++i) {
        Tap(button);
        EXPECT_EQ(TextOf(button), "Override level (" + std::to_string(i + 1) + ")");
        EXPECT_EQ(scene.store().FindInt("DEBUG_OVERRIDELEVEL"), i);
    }
    // One press past the last stage is the off position, which deletes the key.
    Tap(button);
    EXPECT_EQ(TextOf(button), "Override Level (turned off)");
    EXPECT_FALSE(scene.store().HasKey("DEBUG_OVERRIDELEVEL"));
    Tap(button);
    EXPECT_EQ(scene.store().FindInt("DEBUG_OVERRIDELEVEL"), 0) << "round again from the first stage";
}

TEST_F(DebugPanel, TheNeonCommandCyclesThroughEverySignAndAStoredOneShowsAtOnce) {
    scene.store().SetString("DEBUG_NEONSIGN", "rocket");
    Open();
    ShowPage(1);
    const std::string button = "DebugPanel/Pages/Levels/OverrideNeon";
    EXPECT_EQ(TextOf(button), "Override Neon (rocket)");
    const auto& neons = scene.scene().container().Resolve<NeonsConfig>()->neons;
    // As with levels, pressing starts at the first sign of the list and does not continue from the
    // stored one. The store holds the sign's id, not its position, so reordering the list leaves a
    // stored choice valid.
    for (const NeonConfig* neon : neons) {
        Tap(button);
        EXPECT_EQ(TextOf(button), "Override Neon (" + neon->id + ")");
        EXPECT_EQ(scene.store().FindString("DEBUG_NEONSIGN"), neon->id);
    }
    Tap(button);
    EXPECT_EQ(TextOf(button), "Override Neon (turned off)");
    EXPECT_FALSE(scene.store().HasKey("DEBUG_NEONSIGN"));
}

TEST_F(DebugPanel, TheABCommandCyclesThroughTheGroupsThenOffAndTheVersionLabelFollows) {
    TraceCapture trace;
    Open();
    const auto& version = *Node("Settings/Card/Version").GetComponent<PellixRemoteVersionLabel>();
    // Copied, because the label's text changes while an override is active and must return to
    // exactly this.
    const std::string plain = version.text();
    const std::string button = "DebugPanel/Pages/Game/ABGroup";
    Tap(button);
    // Groups are stored as text numbers, 0 for Control and 1 for FunnelB, while the label and the
    // trace use their names.
    EXPECT_EQ(scene.store().FindString("overrideTestGroup"), "0");
    EXPECT_EQ(version.text(), "OVERRIDEN: v." + engine::Device::Version() + " - Control");
    Tap(button);
    EXPECT_EQ(scene.store().FindString("overrideTestGroup"), "1");
    Tap(button);
    EXPECT_FALSE(scene.store().HasKey("overrideTestGroup"));
    EXPECT_EQ(version.text(), plain);
    // Three presses give three announcements, the last with an empty name for off. Opening the
    // panel with nothing stored adds none.
    EXPECT_THAT(trace.Texts("DebugControlPanel.ABTestGroupOverriden"),
                ElementsAre("DebugControlPanel.ABTestGroupOverriden(Control)",
                            "DebugControlPanel.ABTestGroupOverriden(FunnelB)",
                            "DebugControlPanel.ABTestGroupOverriden()"));
}

TEST_F(DebugPanel, AStoredGroupIsAnnouncedWhenThePanelFirstShowsAndTheNextPressMovesOn) {
    TraceCapture trace;
    // Stored before Open, since the announcement is made when the panel first shows.
    scene.store().SetString("overrideTestGroup", "1");
    Open();
    EXPECT_THAT(trace.Texts("DebugControlPanel.ABTestGroupOverriden"),
                ElementsAre("DebugControlPanel.ABTestGroupOverriden(FunnelB)"));
    // Unlike the level and neon buttons, this one continues from the stored group: after 1 comes
    // off, not 0.
    Tap("DebugPanel/Pages/Game/ABGroup");
    EXPECT_FALSE(scene.store().HasKey("overrideTestGroup")) << "FunnelB is the last group";
}

TEST_F(DebugPanel, AColourButtonMapsItsColourToTheInnerColoursInTurnThenOff) {
    Open();
    ShowPage(2);
    const std::string button = "DebugPanel/Pages/Colors/Red";
    EXPECT_EQ(TextOf(button), "Override Red (turned off)");
    // Colours 1 to 6 of the eight: neither the first (Black) nor the last is ever chosen.
    const char* expected[] = {"White", "Red", "Yellow", "Blue", "Orange", "Green"};
    // Press i stores list position i + 1, so the first gives 1 (White) and the sixth gives 6
    // (Green).
    for (int i = 0; i < 6; ++i) {
        Tap(button);
        EXPECT_EQ(TextOf(button), std::string("Override Red (") + expected[i] + ")");
        EXPECT_EQ(scene.store().FindInt("Red"), i + 1);
    }
    // The seventh press finds 6 stored, the last allowed position, and turns the override off
    // instead of storing 7.
    Tap(button);
    EXPECT_EQ(TextOf(button), "Override Red (turned off)");
    EXPECT_FALSE(scene.store().HasKey("Red"));
    EXPECT_FALSE(scene.store().HasKey("Blue")) << "each button has its own colour";
}

TEST_F(DebugPanel, AStoredColourIndexOutsideTheListEndsTheMapping) {
    Open();
    auto& controls = *panel().GetComponent<DebugControlPanel>();
    // 6 is the normal end of the cycle, 7 is in the list but never offered, and 40 and -3 lie
    // outside it. All four must end in off with the key deleted, so a stray stored value cannot
    // lead to a further index.
    for (const int stored : {6, 7, 40, -3}) {
        scene.store().SetInt("Blue", stored);
        EXPECT_EQ(controls.DebugOverrideColor("Blue"), "turned off") << stored;
        EXPECT_FALSE(scene.store().HasKey("Blue")) << stored;
    }
}

TEST_F(DebugPanel, GoldSkinsAndTheInterfaceAnswerTheirRequests) {
    TraceCapture trace;
    Open();
    const auto& gold = *scene.scene().Find("Main/Controllers/GoldController")->GetComponent<GoldController>();
    // Only the difference is checked, so the test does not depend on the starting amount of gold.
    const int before = gold.goldAmount();
    Tap("DebugPanel/Pages/Game/AddGold");
    EXPECT_EQ(gold.goldAmount(), before + 500);
    Tap("DebugPanel/Pages/Game/UnlockAll");
    // Two presses give three requests, as UnlockAll asks for the neon sets and then the skins.
    EXPECT_THAT(trace.Texts("DebugControlPanel.Request"),
                ElementsAre("DebugControlPanel.RequestDebugGold()", "DebugControlPanel.RequestNeonSets()",
                            "DebugControlPanel.RequestSkins()"));
    const auto* skins = engine::FindNodeByPath(scene.scene(), "SkinsController")->GetComponent<SkinsController>();
    EXPECT_GT(skins->unlockedCableSkinsAmount(), 1);
    EXPECT_GT(skins->unlockedPowerBoxSkinsAmount(), 1);

    // The gameplay screen is open behind the panel; hidden, it stays invisible while it fades.
    auto& gameplay = WindowAt("Gameplay");
    ASSERT_TRUE(gameplay.IsOpened());
    // Twenty frames are about 0.31 s, time for the fade to finish before alpha is read.
    Tap("DebugPanel/Pages/Game/HideUI", 20);
    EXPECT_EQ(gameplay.canvasGroup().alpha, 0.0f);
    // Opening a window normally fades it in; while the interface is hidden, that must not bring it
    // back.
    gameplay.Open();
    scene.Step(20);
    EXPECT_EQ(gameplay.canvasGroup().alpha, 0.0f);
    Tap("DebugPanel/Pages/Game/ShowUI", 20);
    EXPECT_EQ(gameplay.canvasGroup().alpha, 1.0f);
}

TEST_F(DebugPanel, TheGreenScreenReplacesTheFloorAndTheSkyAndGivesThemBack) {
    Open();
    auto& floor = *scene.scene().Find("Main/Floor")->GetComponent<engine::Renderer>();
    auto& camera = *engine::Camera::Main(scene.scene());
    // Kept as a pointer, so the later comparison asks for the very same material and not just one
    // that looks alike.
    engine::Material* authored = floor.sharedMaterial();
    const engine::Color sky = camera.backgroundColor;
    Tap("DebugPanel/Pages/Game/Greenscreen");
    ASSERT_NE(floor.sharedMaterial(), authored);
    EXPECT_EQ(floor.sharedMaterial()->resourcePath(), "materials/greenscreen");
    // The camera background takes its colour from the green material, so floor and sky merge into
    // one even surface.
    EXPECT_EQ(camera.backgroundColor, floor.sharedMaterial()->GetColor("_Color"));
    // The same button switches back, and both the floor and the sky must return.
    Tap("DebugPanel/Pages/Game/Greenscreen");
    EXPECT_EQ(floor.sharedMaterial(), authored);
    EXPECT_EQ(camera.backgroundColor, sky);
}

TEST_F(DebugPanel, TheGreenScreenLastsAcrossStageBuildsAndGivesBackTheLatestStagesLooks) {
    Open();
    auto& floor = *scene.scene().Find("Main/Floor")->GetComponent<engine::Renderer>();
    auto& camera = *engine::Camera::Main(scene.scene());
    Tap("DebugPanel/Pages/Game/Greenscreen");
    engine::Material* green = floor.sharedMaterial();
    ASSERT_EQ(green->resourcePath(), "materials/greenscreen");

    // The first stage is won and the second built: its floor and sky differ from the first's.
    SegmentsController::AllSegmentsFinished.Raise();
    ContinueButton::RequestNextStage.Raise();
    scene.Step(30);
    // Building a stage sets its own floor and sky, so the green screen has to hold against that
    // while it is on.
    EXPECT_EQ(floor.sharedMaterial(), green);
    EXPECT_EQ(camera.backgroundColor, green->GetColor("_Color"));

    ASSERT_TRUE(panel().activeSelf());
    Tap("DebugPanel/Pages/Game/Greenscreen");
    const FloorConfig& looks = *scene.scene().container().Resolve<FloorConfig>();
    // Index 1 is the second stage. Looks remembered when the green screen was switched on would be
    // those of index 0, so the ones to give back must be kept up to date while it covers them.
    EXPECT_EQ(floor.sharedMaterial(), looks.floorMaterials[1]);
    EXPECT_EQ(camera.backgroundColor, looks.cameraColors[1]);
}

TEST_F(DebugPanel, ClearingProgressDeletesEverySavedKey) {
    // One key of the player's progress and one debug switch, to show that clearing spares neither
    // kind.
    scene.store().SetInt("Stage", 4);
    scene.store().SetInt("DEBUG_NOBLING", 1);
    Open();
    Tap("DebugPanel/Pages/Game/ClearProgress");
    EXPECT_FALSE(scene.store().HasKey("Stage"));
    EXPECT_FALSE(scene.store().HasKey("DEBUG_NOBLING"));
}

// Uses a bare scene with just the speed controller, so neither Main nor the panel takes part.
TEST(DebugGameSpeedController, NumberKeysSetTheTimeScaleAndTheLastKeyOfAFrameWins) {
    TestScene scene{testing::ContentFolder(), 1.0f / 64.0f};
    scene.Spawn<DebugGameSpeedController>("Speed");
    // Entry i belongs to key i + 1: key 1 stops the game and key 9 runs it ten times as fast.
    const float expected[] = {0.0f, 0.1f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f, 10.0f};
    for (int i = 0; i < 9; ++i) {
        // Pressed and released before the frame runs; such a short press must still count. Key 1
        // comes first and sets the scale to 0, so the later keys also show that input is handled
        // while game time stands still.
        engine::Input::InjectKey('1' + i, true);
        engine::Input::InjectKey('1' + i, false);
        scene.Step(2);
        EXPECT_EQ(engine::Time::timeScale, expected[i]) << char('1' + i);
    }
    // Both keys go down before one frame. Key 3 stands for 0.25 and key 8 for 4, and only the
    // later one may remain.
    engine::Input::InjectKey('3', true);
    engine::Input::InjectKey('8', true);
    scene.Step();
    EXPECT_EQ(engine::Time::timeScale, 4.0f);
    // Game time follows the scale: at 4, one frame of 1/64 s moves the game on by 1/16 s.
    const float before = engine::Time::time;
    scene.Step();
    EXPECT_FLOAT_EQ(engine::Time::time - before, 4.0f / 64.0f);
}

}  // namespace
}  // namespace wirecity
