#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

using engine::testing::Tap;
using engine::testing::Widget;
using wirecity::testing::TestScene;

struct ClickCounter {
    int clicks = 0;
    void OnClick() { ++clicks; }
};

// A full-screen backdrop image, and over it a panel with a button at (540, 960) and a second,
// overlapping button drawn after it.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& s = scene.scene();
        Node& root = s.CreateNode("Canvas");
        canvas = &root.AddComponent<Canvas>();
        backdrop = &Widget(s, root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        backdrop->AddComponent<Image>();
        panel = &Widget(s, root, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        group = &panel->AddComponent<CanvasGroup>();
        under = &MakeButton(*panel, "Under", {540, 960});
        over = &MakeButton(*panel, "Over", {640, 960});
        under->onClick.Subscribe<&ClickCounter::OnClick>(&underClicks);
        over->onClick.Subscribe<&ClickCounter::OnClick>(&overClicks);
    }

    Button& MakeButton(Node& parent, const std::string& name, Vec2 center) {
        Node& node = Widget(scene.scene(), parent, name, {0, 0}, {0, 0}, center, {300, 120});
        node.AddComponent<Image>();
        return node.AddComponent<Button>();
    }

    UiSystem& ui() { return scene.scene().System<UiSystem>(); }

    TestScene scene;
    Canvas* canvas = nullptr;
    Node* backdrop = nullptr;
    Node* panel = nullptr;
    CanvasGroup* group = nullptr;
    Button* under = nullptr;
    Button* over = nullptr;
    ClickCounter underClicks, overClicks;
};

TEST_F(TouchTest, TheTopmostWidgetTakesTheTouch) {
    struct Case {
        Vec2 at;
        const char* hit;
    };
    const Case cases[] = {
        {{450, 960}, "Under"},     // only the first button is here
        {{600, 960}, "Over"},      // both overlap: the later sibling is on top
        {{1000, 100}, "Backdrop"}, // no button: the backdrop still catches it
    };
    for (const Case& c : cases) {
        Graphic* hit = ui().Raycast(c.at);
        ASSERT_NE(hit, nullptr) << c.hit;
        EXPECT_EQ(hit->node().name(), c.hit);
    }
    backdrop->SetActive(false);
    EXPECT_EQ(ui().Raycast({1000, 100}), nullptr);
}

TEST_F(TouchTest, ATapClicksTheButtonItBeganAndEndedOn) {
    Tap(scene, {450, 960}, {460, 970});
    EXPECT_EQ(underClicks.clicks, 1);
    EXPECT_EQ(overClicks.clicks, 0);

    // Sliding off before release cancels the click.
    Tap(scene, {450, 960}, {450, 1500});
    EXPECT_EQ(underClicks.clicks, 1);

    // Press looks pressed while held over the button.
    Input::InjectPointer(PointerPhase::Began, {750, 960});
    scene.Step(2);
    EXPECT_TRUE(over->isPressed());
    EXPECT_EQ(over->CurrentTint(), over->pressedColor);
    Input::InjectPointer(PointerPhase::Ended, {750, 960});
    scene.Step();
    EXPECT_FALSE(over->isPressed());
    EXPECT_EQ(overClicks.clicks, 1);
}

TEST_F(TouchTest, GroupsDecideInteractionAndBlocking) {
    struct Case {
        bool interactable, blocks;
        int clicks;
        const char* hit;  // what catches a touch on the button
    };
    const Case cases[] = {
        {true, true, 1, "Under"},
        {false, true, 0, "Under"},       // a dead panel still keeps touches from what lies below
        {true, false, 0, "Backdrop"},    // a panel that does not block lets them through
        {false, false, 0, "Backdrop"},
    };
    for (const Case& c : cases) {
        underClicks.clicks = 0;
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocks;
        Tap(scene, {450, 960}, {450, 960});
        EXPECT_EQ(underClicks.clicks, c.clicks) << c.interactable << c.blocks;
        EXPECT_EQ(ui().Raycast({450, 960})->node().name(), c.hit) << c.interactable << c.blocks;
        EXPECT_EQ(under->IsInteractable(), c.interactable);
    }
}

// Only the groups over a node count: its own, its ancestors' at any depth, and neither a
// sibling's nor a disabled one.
TEST_F(TouchTest, AGroupCountsForTheNodesBelowItAndNoOthers) {
    group->alpha = 0.5f;
    Node& beside = scene.scene().CreateNode("Beside", &canvas->node());
    beside.AddComponent<CanvasGroup>().alpha = 0.25f;
    EXPECT_FLOAT_EQ(CanvasGroup::Above(under->node()).alpha, 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::Above(*backdrop).alpha, 1.0f);
    Node* deep = &under->node();
    for (int i = 0; i < 80; ++i) deep = &scene.scene().CreateNode("Deeper", deep);
    deep->AddComponent<CanvasGroup>().alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::Above(*deep).alpha, 0.25f);
    group->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::Above(*deep).alpha, 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::Above(beside).alpha, 0.25f);
}

TEST_F(TouchTest, ATouchTakenByTheInterfaceNeverReachesTheBoard) {
    backdrop->SetActive(false);
    // Began on a button: the interface owns the touch to its end, wherever it moves.
    Input::InjectPointer(PointerPhase::Began, {450, 960});
    scene.Step();
    EXPECT_TRUE(ui().PointerOverInterface());
    Input::InjectPointer(PointerPhase::Held, {100, 100});
    scene.Step();
    EXPECT_TRUE(ui().PointerOverInterface());
    Input::InjectPointer(PointerPhase::Ended, {100, 100});
    scene.Step();
    EXPECT_TRUE(ui().PointerOverInterface());
    scene.Step();
    EXPECT_FALSE(ui().PointerOverInterface());

    // Began on the board: moving over a button and releasing there neither takes it nor clicks.
    Input::InjectPointer(PointerPhase::Began, {100, 100});
    scene.Step();
    EXPECT_FALSE(ui().PointerOverInterface());
    Input::InjectPointer(PointerPhase::Held, {450, 960});
    scene.Step();
    EXPECT_FALSE(ui().PointerOverInterface());
    Input::InjectPointer(PointerPhase::Ended, {450, 960});
    scene.Step();
    EXPECT_FALSE(ui().PointerOverInterface());
    EXPECT_EQ(underClicks.clicks, 0);
}

TEST_F(TouchTest, HigherCanvasesTakeTouchesFirstAndScaleWithTheWindow) {
    Node& top = scene.scene().CreateNode("Overlay");
    auto& overlay = top.AddComponent<Canvas>();
    Widget(scene.scene(), top, "Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddComponent<Image>();
    overlay.sortOrder = 1;
    EXPECT_EQ(ui().Raycast({450, 960})->node().name(), "Cover");
    overlay.sortOrder = -1;
    EXPECT_EQ(ui().Raycast({450, 960})->node().name(), "Under");

    // At half the reference size the button sits at half the pixels.
    Screen::Set(540, 960);
    EXPECT_EQ(ui().Raycast({225, 480})->node().name(), "Under");
    EXPECT_EQ(ui().Raycast({450, 960})->node().name(), "Backdrop");
}

TEST_F(TouchTest, AButtonDestroyedWhileHeldIsForgotten) {
    Input::InjectPointer(PointerPhase::Began, {450, 960});
    scene.Step();
    EXPECT_EQ(ui().pressed(), under);
    scene.scene().Destroy(under->node());
    scene.Step();
    EXPECT_EQ(ui().pressed(), nullptr);
    Input::InjectPointer(PointerPhase::Ended, {450, 960});
    scene.Step();
    EXPECT_EQ(underClicks.clicks, 0);
}

}  // namespace
}  // namespace engine
