/*
 * Drives the window base class and the screens, prompts and buttons built on it, without loading a
 * game scene. Each test makes its panels by code, opens and closes them directly or raises the
 * static game events they listen to, and then reads the canvas group, the device or the trace.
 * Many checks come before the next step on purpose, to separate what happens within a call from
 * what a fade does over time. The timing tests fix the step at 0.02 seconds, so that a fade can be
 * followed by counting steps.
 */
#include "game/ui/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/stages_controller.h"
#include "game/ui/gameplay_window.h"
#include "game/ui/loading_window.h"
#include "game/ui/main_menu_window.h"
#include "game/ui/open_url_button.h"
#include "game/ui/physical_button_controller.h"
#include "game/ui/privacy_settings_manager.h"
#include "game/ui/quit_game_window.h"
#include "game/ui/settings_window.h"
#include "game/ui/window_pop_up_animation.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// Subscribed to an event to count its raises, so a test can tell once from twice or not at all.
struct Counter {
    int count = 0;
    void Add() { ++count; }
};

// A panel node with a group and a window, its fields set before it wakes.
Window& MakeWindow(TestScene& scene, const std::string& name, bool skipAnimation = false, bool openOnStart = false) {
    engine::Node& node = scene.scene().CreateNode(name);
    node.AddComponent<engine::RectTransform>();
    auto& group = node.AddComponent<engine::CanvasGroup>();
    // Both flags start off, so a window that is live after Open owes it to Open and not to the
    // group's defaults.
    group.interactable = false;
    group.blocksRaycasts = false;
    return node.AddComponent<Window>([&](Window& w) {
        w.skipAnimation = skipAnimation;
        w.openOnStart = openOnStart;
    });
}

// The button becomes a child of the given node, which ties it to the window it sits in. The back
// key tests depend on this, as a button of a closed window must ignore the key.
engine::Button& MakeButton(TestScene& scene, engine::Node& parent, const std::string& name) {
    engine::Node& node = scene.scene().CreateNode(name, &parent);
    node.AddComponent<engine::RectTransform>();
    node.AddComponent<engine::Image>();
    return node.AddComponent<engine::Button>();
}

TEST(Window, OpenIsLiveAtOnceAndFadesInOverATenthOfASecond) {
    // Both variants share the event and the flags; only the alpha differs, being full at once when
    // the animation is skipped.
    for (const bool skip : {false, true}) {
        TestScene scene(testing::ContentFolder(), 0.02f);
        Window& window = MakeWindow(scene, "Panel", skip);
        Counter opened;
        window.Opened.Subscribe<&Counter::Add>(&opened);
        window.Open();
        EXPECT_EQ(opened.count, 1);
        EXPECT_TRUE(window.IsOpened());
        EXPECT_TRUE(window.canvasGroup().interactable);
        EXPECT_TRUE(window.canvasGroup().blocksRaycasts);
        EXPECT_EQ(window.canvasGroup().alpha, skip ? 1.0f : 0.0f);
        scene.Step(2);
        // Two steps of 0.02 make 0.04 of the 0.1 second fade, so alpha is 0.4. Four more steps
        // reach 0.12 and pass the end, where alpha has to stop at exactly 1.
        EXPECT_NEAR(window.canvasGroup().alpha, skip ? 1.0f : 0.4f, 1e-4f) << skip;
        scene.Step(4);
        EXPECT_EQ(window.canvasGroup().alpha, 1.0f);
    }
}

TEST(Window, CloseWithDelayStaysShownButDeadThenFadesOut) {
    TestScene scene(testing::ContentFolder(), 0.02f);
    Window& window = MakeWindow(scene, "Panel");
    window.Open();
    // Longer than the 0.1 second fade, so the window is fully shown before it is closed.
    scene.StepSeconds(0.2f);
    Counter closed;
    window.Closed.Subscribe<&Counter::Add>(&closed);
    window.Close(0.5f);
    // The event and the dead flags come with the call itself; the delay holds back only the fade.
    EXPECT_EQ(closed.count, 1);
    EXPECT_FALSE(window.IsOpened());
    EXPECT_FALSE(window.canvasGroup().interactable);
    EXPECT_FALSE(window.canvasGroup().blocksRaycasts);
    // One step short of the 0.5 second delay, so the fade must not have begun. At 0.54 it is under
    // way, and at 0.64 it is past its end at 0.6.
    scene.StepSeconds(0.48f);
    EXPECT_EQ(window.canvasGroup().alpha, 1.0f);
    scene.StepSeconds(0.06f);
    EXPECT_LT(window.canvasGroup().alpha, 1.0f);
    scene.StepSeconds(0.1f);
    EXPECT_EQ(window.canvasGroup().alpha, 0.0f);
}

TEST(Window, OpenWithDelayRaisesNothingAndTurnsLiveWhenFullyShown) {
    TestScene scene(testing::ContentFolder(), 0.02f);
    Window& window = MakeWindow(scene, "Panel");
    Counter opened;
    window.Opened.Subscribe<&Counter::Add>(&opened);
    window.Open(0.3f);
    EXPECT_EQ(opened.count, 0);
    // With a delay IsOpened is true from the call on, although nothing is drawn and no input is
    // taken yet.
    EXPECT_TRUE(window.IsOpened());
    // One step before the 0.3 second delay ends. The following steps lead to 0.36, in the middle
    // of the fade, and to 0.44, past its end at 0.4.
    scene.StepSeconds(0.28f);
    EXPECT_EQ(window.canvasGroup().alpha, 0.0f);
    EXPECT_FALSE(window.canvasGroup().interactable);
    scene.StepSeconds(0.02f);
    scene.StepSeconds(0.06f);
    EXPECT_GT(window.canvasGroup().alpha, 0.0f);
    EXPECT_FALSE(window.canvasGroup().interactable);
    scene.StepSeconds(0.08f);
    EXPECT_EQ(window.canvasGroup().alpha, 1.0f);
    EXPECT_TRUE(window.canvasGroup().interactable);
    EXPECT_TRUE(window.canvasGroup().blocksRaycasts);
    // Checked again at the very end, because the event must not arrive late with the finished fade
    // either.
    EXPECT_EQ(opened.count, 0);
}

TEST(Window, OpenOnStartFadesInAndHiddenHudDrawsNothing) {
    for (const bool hidden : {false, true}) {
        TestScene scene;
        // Stored before the window is made, so it already applies when the window opens itself on
        // start.
        if (hidden) scene.store().SetInt("HUD_Hidden", 1);
        Window& window = MakeWindow(scene, "Panel", false, true);
        EXPECT_TRUE(window.IsOpened());
        scene.StepSeconds(0.5f);
        EXPECT_EQ(window.canvasGroup().alpha, hidden ? 0.0f : 1.0f);
        // Hiding the HUD affects only the alpha: the invisible window is still opened and still
        // takes input.
        EXPECT_TRUE(window.canvasGroup().interactable);
    }
}

TEST(WindowPopUpAnimation, SlidesUpThirtyUnitsOnOpenAndBackDownOnClose) {
    TestScene scene(testing::ContentFolder(), 0.02f);
    Window& window = MakeWindow(scene, "Panel");
    engine::Node& content = scene.scene().CreateNode("Content", &window.node());
    // The authored place is where the slide ends. The x of 5 is there to show that only the height
    // moves.
    content.SetLocalPosition({5.0f, 100.0f, 0.0f});
    content.AddComponent<WindowPopUpAnimation>();
    window.Open();
    scene.Step();
    // One step is 0.02 of 0.1 seconds, so 0.8 of the 30 units is still to go: 100 - 24 = 76.
    EXPECT_NEAR(content.localPosition().y, 100.0f - 30.0f * 0.8f, 1e-3f);
    scene.StepSeconds(0.2f);
    // Compared exactly, since the slide must finish on the authored position and not merely close
    // to it.
    EXPECT_EQ(content.localPosition(), engine::Vec3(5.0f, 100.0f, 0.0f));
    window.Close();
    scene.Step(2);
    // After two steps 0.4 of the way down is done: 100 - 12 = 88. The content then rests at 70,
    // from where the next opening can rise.
    EXPECT_NEAR(content.localPosition().y, 100.0f - 30.0f * 0.4f, 1e-3f);
    scene.StepSeconds(0.2f);
    EXPECT_NEAR(content.localPosition().y, 70.0f, 1e-3f);
}

TEST(LoadingWindow, ShowFadesInFromClearAndHideJumpsToOpaqueThenFadesOut) {
    TestScene scene(testing::ContentFolder(), 0.02f);
    engine::Node& node = scene.scene().CreateNode("Loading");
    auto& group = node.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.0f;
    auto& loading = node.AddComponent<LoadingWindow>();
    StagesController::LoadingMenuStarted.Raise();
    EXPECT_EQ(group.alpha, 0.0f);
    scene.Step(5);
    // Five steps are 0.1 seconds and give half the alpha, so this fade lasts 0.2 seconds, twice as
    // long as a window's.
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    StagesController::StageStarted.Raise(1);
    // The hide comes while the show is only half done, and it still starts from opaque instead of
    // going on from 0.5.
    EXPECT_EQ(group.alpha, 1.0f);
    // isVisible follows the last request and not the alpha, so it is already false while the
    // overlay is still fading out.
    EXPECT_FALSE(loading.isVisible());
    scene.Step(5);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    StagesController::LoadingStageStarted.Raise();  // a show right after a hide starts from clear
    EXPECT_EQ(group.alpha, 0.0f);
    scene.StepSeconds(0.3f);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_TRUE(group.blocksRaycasts);  // the overlay never changes what it blocks
}

TEST(ScreenWindows, FollowTheStageSequence) {
    TestScene scene;
    Window& menu = MakeWindow(scene, "MainMenu", true);
    menu.node().AddComponent<MainMenuWindow>();
    Window& gameplay = MakeWindow(scene, "Gameplay", true);
    gameplay.node().AddComponent<GameplayWindow>();
    // One event and the state expected after it. The events are static and the lambdas capture
    // nothing, so a plain function pointer is enough.
    struct Step {
        void (*raise)();
        bool menuOpen, gameplayOpen;
    };
    // The rows form one sequence, each starting from the state the previous one left, so their
    // order matters. A finished stage closes the gameplay window for either value of its flag, and
    // a restart opens it or leaves it open for either value. The menu returns only with the next
    // spawn request.
    const Step steps[] = {
        {[] { StagesController::RequestStageSpawn.Raise(0, nullptr); }, true, false},
        {[] { StagesController::StageStarted.Raise(0); }, false, true},
        {[] { StagesController::StageFinished.Raise(0, false); }, false, false},
        {[] { ResetingController::SegmentRestarted.Raise(false); }, false, true},
        {[] { ResetingController::SegmentRestarted.Raise(true); }, false, true},
        {[] { StagesController::StageFinished.Raise(0, true); }, false, false},
        {[] { StagesController::RequestStageSpawn.Raise(1, nullptr); }, true, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.raise();
        // Read without a step in between: the windows have to react within the raise.
        EXPECT_EQ(menu.IsOpened(), s.menuOpen) << "step " << i;
        EXPECT_EQ(gameplay.IsOpened(), s.gameplayOpen) << "step " << i;
        ++i;
    }
}

TEST(SettingsWindow, BlocksTheBoardWhileOpen) {
    TraceCapture trace;
    TestScene scene;
    Window& settings = MakeWindow(scene, "Settings");
    settings.node().AddComponent<SettingsWindow>();
    settings.Open();
    settings.Close();
    // Every block needs its release, in this order, or the board would stay blocked after the
    // settings are closed.
    EXPECT_THAT(trace.Texts("SettingsWindow"), ElementsAre("SettingsWindow.RequestInputBlock(true)",
                                                           "SettingsWindow.RequestInputBlock(false)"));
}

// A quit prompt, a blocking pop-up with a close button on the back key, and the key controller.
class BackKeyTest : public ::testing::Test {
protected:
    // Builds the panels in the order they depend on each other: the close button needs the pop-up
    // as its parent and target, and the quit prompt needs it for its list of blockers.
    void SetUp() override {
        engine::Node& keys = scene.scene().CreateNode("Keys");
        keys.AddComponent<PhysicalButtonController>(
            [](PhysicalButtonController& c) { c.handledKeys = {27, 'p'}; });
        popUp = &MakeWindow(scene, "PopUp", true);
        closeButton = &MakeButton(scene, popUp->node(), "Close");
        // Lets the back key press this button, so the pop-up closes through its normal click path.
        closeButton->node().AddComponent<PhysicalButton>();
        closeButton->node().AddComponent<WindowButton>([this](WindowButton& b) {
            b.targetWindow = popUp;
            b.action = WindowButton::Action::Close;
        });
        quit = &MakeWindow(scene, "Quit", true);
        // The list copies the pointer when the setup runs, so popUp has to be assigned before this
        // line.
        quit->node().AddComponent<QuitGameWindow>([this](QuitGameWindow& q) { q.blockingPopUps = {popUp}; });
    }

    // All codes go down within one frame, which is how a test gets two keys at once. The second
    // step lets the release be seen, so a later Press of the same key counts as a new one.
    void Press(std::initializer_list<int> codes) {
        for (int code : codes) engine::Input::InjectKey(code, true);
        scene.Step();
        for (int code : codes) engine::Input::InjectKey(code, false);
        scene.Step();
    }

    TestScene scene;
    Window* popUp = nullptr;
    Window* quit = nullptr;
    engine::Button* closeButton = nullptr;
};

TEST_F(BackKeyTest, EscapeOpensTheQuitPromptAndASecondClosesIt) {
    Press({27});
    EXPECT_TRUE(quit->IsOpened());
    Press({27});
    EXPECT_FALSE(quit->IsOpened());
}

TEST_F(BackKeyTest, AnOpenPopUpTakesTheKeyThroughItsOwnButton) {
    popUp->Open();
    Press({27});
    EXPECT_FALSE(popUp->IsOpened());  // its close button was pressed
    // The pop-up is already closed when this press is over, yet the same press must not go on to
    // open the quit prompt. That takes a second one.
    EXPECT_FALSE(quit->IsOpened());
    Press({27});
    EXPECT_TRUE(quit->IsOpened());
}

TEST_F(BackKeyTest, APressTheSdkConsumesReachesNoWindow) {
    scene.sdk().consumesBackPress = true;
    TraceCapture trace;
    Press({27});
    EXPECT_FALSE(quit->IsOpened());
    // The SDK is asked first: when it consumes the press, the controller does not even raise its
    // event.
    EXPECT_TRUE(trace.Texts("PhysicalButtonController").empty());
}

TEST_F(BackKeyTest, TheBackKeyEndsTheKeysOfItsFrame) {
    TraceCapture trace;
    // Both keys are handled ones, but after the back key the 'p' of the same frame is dropped, not
    // kept for the next. The 112 in the trace comes from the second Press, where 'p' is alone.
    Press({27, 'p'});
    Press({'p'});
    EXPECT_THAT(trace.Texts("PhysicalButtonController"),
                ElementsAre("PhysicalButtonController.ButtonPressed(27)", "PhysicalButtonController.ButtonPressed(112)"));
}

TEST_F(BackKeyTest, AButtonOfAClosedWindowOrNotInteractableIgnoresTheKey) {
    popUp->Open();
    closeButton->interactable = false;
    Press({27});
    EXPECT_TRUE(popUp->IsOpened());
    // Made interactable again, so that in the second half only the closed window can be the reason
    // for the button to ignore the key.
    closeButton->interactable = true;
    popUp->Close();
    Press({27});
    EXPECT_TRUE(quit->IsOpened());  // nothing blocks it now
}

TEST(OpenUrlButton, OpensItsAddressThroughTheDevice) {
    TestScene scene;
    engine::Node& root = scene.scene().CreateNode("Root");
    engine::Button& button = MakeButton(scene, root, "Site");
    button.node().AddComponent<OpenUrlButton>([](OpenUrlButton& b) { b.url = "https://example.org/wirecity"; });
    button.Click();
    EXPECT_THAT(scene.device().openedUrls, ElementsAre("https://example.org/wirecity"));
}

// A settings window with the three privacy buttons. The SDK answers are set first, so they are in
// place before the manager is added and before a test opens the window.
struct PrivacyScreen {
    explicit PrivacyScreen(bool offer, bool ready = true) {
        scene.sdk().offerPrivacySettings = offer;
        scene.sdk().sdkReady = ready;
        window = &MakeWindow(scene, "Settings", true);
        terms = &MakeButton(scene, window->node(), "Terms");
        policy = &MakeButton(scene, window->node(), "Policy");
        settings = &MakeButton(scene, window->node(), "Privacy");
        window->node().AddComponent<PrivacySettingsManager>([this](PrivacySettingsManager& m) {
            m.btnTermsOfUse = terms;
            m.btnPrivacyPolicy = policy;
            m.btnPrivacySettings = settings;
            m.termsOfUseURL = "https://example.org/terms";
            m.privacyPolicyURL = "https://example.org/privacy";
        });
    }
    // Clicks all three buttons whether or not they are shown, so a test sees which of them have a
    // handler and not just which are visible.
    void ClickAll() {
        terms->Click();
        policy->Click();
        settings->Click();
    }

    TestScene scene;
    Window* window = nullptr;
    engine::Button *terms = nullptr, *policy = nullptr, *settings = nullptr;
};

TEST(PrivacySettingsManager, OffersTheConsentScreenOrThePagesAsTheSdkSays) {
    for (const bool offer : {false, true}) {
        PrivacyScreen p(offer);
        p.window->Open();
        // The two offers exclude each other: either the consent button is active or the two page
        // buttons are, never both.
        EXPECT_EQ(p.settings->node().activeSelf(), offer);
        EXPECT_EQ(p.terms->node().activeSelf(), !offer);
        EXPECT_EQ(p.policy->node().activeSelf(), !offer);
        p.ClickAll();
        if (offer) {
            // The terms and policy buttons were clicked while inactive, and no page opened.
            EXPECT_TRUE(p.scene.device().openedUrls.empty());
            EXPECT_EQ(p.scene.sdk().privacySettingsOpened, 1);
        } else {
            EXPECT_THAT(p.scene.device().openedUrls,
                        ElementsAre("https://example.org/terms", "https://example.org/privacy"));
            EXPECT_EQ(p.scene.sdk().privacySettingsOpened, 0);
        }
    }
}

TEST(PrivacySettingsManager, ClosingRemovesTheHandlersAndReopeningAddsThemOnce) {
    PrivacyScreen p(false);
    p.window->Open();
    p.window->Close();
    p.ClickAll();
    EXPECT_TRUE(p.scene.device().openedUrls.empty());
    p.window->Open();
    // Opening an already open window must not add the handlers again, or the single click below
    // would open the page twice.
    p.window->Open();
    p.terms->Click();
    EXPECT_EQ(p.scene.device().openedUrls.size(), 1u);
}

TEST(PrivacySettingsManager, WaitsForTheSdkEvenPastAClosing) {
    // The consent screen is offered, but the SDK is not ready yet, so the buttons keep their
    // authored state.
    PrivacyScreen p(true, false);
    p.window->Open();
    p.scene.Step(3);
    EXPECT_TRUE(p.terms->node().activeSelf());  // nothing arranged yet
    p.window->Close();
    p.scene.sdk().sdkReady = true;
    // Readiness arrives while the window is closed. The wait has to outlive the closing, and one
    // step is then enough to arrange the buttons.
    p.scene.Step();
    EXPECT_FALSE(p.terms->node().activeSelf());
    EXPECT_TRUE(p.settings->node().activeSelf());
}

TEST(PrivacySettingsManager, RemovesOnlyItsOwnHandlersFromTheButtons) {
    PrivacyScreen p(false);
    Counter other;
    // Added before the first opening, to stand for a handler that belongs to someone else and has
    // to survive the closing in between.
    p.terms->onClick.Subscribe<&Counter::Add>(&other);
    p.window->Open();
    p.terms->Click();
    p.window->Close();
    p.window->Open();
    p.terms->Click();
    // Two clicks give two counts, so the foreign handler was neither removed nor doubled. Two
    // opened pages show the same for the manager's own handler, which was removed and added again.
    EXPECT_EQ(other.count, 2);
    EXPECT_EQ(p.scene.device().openedUrls.size(), 2u);
}

TEST(PrivacySettingsManager, APageNoBrowserOpensIsNamedOnScreenUntilTheNextOpening) {
    PrivacyScreen p(false);
    engine::Node& noticeNode = p.scene.scene().CreateNode("Notice", &p.window->node());
    noticeNode.AddComponent<engine::RectTransform>();
    auto& notice = noticeNode.AddComponent<engine::Label>();
    // The label is optional: the other tests leave it unset. It is assigned here before the window
    // opens.
    p.window->node().GetComponent<PrivacySettingsManager>()->noticeLabel = &notice;
    p.window->Open();
    p.terms->Click();
    EXPECT_EQ(notice.text, "") << "the browser opened it";
    // From here on the device cannot open pages, so only the policy click fails.
    p.scene.device().hasBrowser = false;
    p.policy->Click();
    // The notice has the key on its first line and the address that failed on the second, so the
    // player can still read where the page is.
    EXPECT_EQ(notice.text, "URL_NOT_OPENED\nhttps://example.org/privacy");
    p.window->Close();
    p.window->Open();
    // Read after the window is open again, because the next opening is the point by which the old
    // notice must be gone.
    EXPECT_EQ(notice.text, "");
}

}  // namespace
}  // namespace wirecity
