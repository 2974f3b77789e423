// The skins screen of the real main scene: tabs, widgets, buying and selecting, the new-skin window.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/script.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/cables/cable_view.h"
#include "game/economy/skin_cable_view.h"
#include "game/economy/skins_controller.h"
#include "game/ui/skins_window.h"
#include "game/ui/window.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;
using testing::TraceCapture;

// Holds one TestScene for the whole test. Open has to run first, because the other helpers look
// for nodes under Main/Canvas, which exist only after the main scene is loaded. Paths given to the
// helpers are relative to that canvas.
class SkinsScreen : public ::testing::Test {
protected:
    // A returning player on stage 3 with this much gold, the skins screen opened from the menu.
    void Open(int gold) {
        // The stored stage counts from zero, so 2 means stage 3. Both values are written before
        // the load, so the scene already finds them when its components wake.
        scene.store().SetInt("Stage", 2);
        scene.store().SetInt("Gold", gold);
        scene.scenes().LoadNow("Main");
        scene.StepSeconds(0.5f);
        Tap("MainMenu/SkinsButton");
        scene.StepSeconds(0.5f);
    }
    engine::Node& Node(const std::string& path) {
        engine::Node* node = scene.scene().Find("Main/Canvas/" + path);
        if (!node) ADD_FAILURE() << "no node Main/Canvas/" << path;
        return *node;
    }
    template <class T>
    T& At(const std::string& path) {
        return *Node(path).GetComponent<T>();
    }
    void Tap(const std::string& path) { scene.TapNode(Node(path)); }
    SkinWidget& Widget(const std::string& page, size_t i) {
        // The page name picks the layout, and i is the position among its spawned widgets, not the
        // skin id. The range-checked at() throws on a bad index.
        return *At<SkinsLayout>("Skins/Card/" + page + "/Layout").spawnedWidgets().at(i);
    }
    // A look with no node counts as not shown. Only the node's own flag is read, so the answer
    // does not depend on whether the page around it is open.
    bool Shown(engine::Node* look) { return look && look->activeSelf(); }

    TestScene scene;
};

TEST_F(SkinsScreen, OpensOnTheCablePageWithAWidgetPerSkinInItsLook) {
    Open(0);
    EXPECT_TRUE(At<Window>("Skins").IsOpened());
    EXPECT_TRUE(At<Window>("Skins/Card/Cables").IsOpened());
    EXPECT_FALSE(At<Window>("Skins/Card/PowerBoxes").IsOpened());
    ASSERT_EQ(At<SkinsLayout>("Skins/Card/Cables/Layout").spawnedWidgets().size(), 6u);
    SkinWidget& selected = Widget("Cables", 0);
    SkinWidget& locked = Widget("Cables", 1);
    EXPECT_TRUE(Shown(selected.selectedState));
    EXPECT_FALSE(selected.IsClickable()) << "the selected skin is not clickable";
    EXPECT_TRUE(Shown(locked.lockedState));
    EXPECT_FALSE(locked.IsClickable()) << "a locked skin is not clickable";
    EXPECT_EQ(At<engine::Label>("Skins/Card/Cables/BuyButton/Cost").text, "100");
    // The tab colours are compared with the window's own fields, so the test holds whatever
    // colours the scene is authored with.
    auto& skins = At<SkinsWindow>("Skins");
    EXPECT_EQ(At<engine::Image>("Skins/Card/CablesTab").color, skins.activeTabColor);
    EXPECT_EQ(At<engine::Image>("Skins/Card/PowerBoxesTab").color, skins.idleTabColor);

    Tap("Skins/Card/PowerBoxesTab");
    scene.StepSeconds(0.3f);
    EXPECT_TRUE(At<Window>("Skins/Card/PowerBoxes").IsOpened());
    EXPECT_FALSE(At<Window>("Skins/Card/Cables").IsOpened());
    EXPECT_EQ(At<engine::Image>("Skins/Card/CablesTab").color, skins.idleTabColor);
    EXPECT_EQ(At<engine::Image>("Skins/Card/PowerBoxesTab").color, skins.activeTabColor);
    EXPECT_EQ(At<SkinsLayout>("Skins/Card/PowerBoxes/Layout").spawnedWidgets().size(), 6u);
    // Each page has its own price: the first purchase costs 100 among the cables and 150 among the
    // power boxes.
    EXPECT_EQ(At<engine::Label>("Skins/Card/PowerBoxes/BuyButton/Cost").text, "150");
}

TEST_F(SkinsScreen, ABalanceOneShortOfThePriceShowsTheButtonUnusableAndNoNotification) {
    // 99 is one below the first cable price of 100. Together with the next test, which opens with
    // exactly 100, this fixes the limit: a balance equal to the price is enough.
    Open(99);
    auto& buy = At<engine::Button>("Skins/Card/Cables/BuyButton");
    auto& ready = At<SkinReadyToPurchaseNotification>("Skins/Card/Cables/BuyButton/Ready");
    // A shortage of gold leaves the button visible and only takes away its interactability.
    EXPECT_TRUE(buy.node().activeInHierarchy());
    EXPECT_FALSE(buy.IsInteractable());
    EXPECT_FALSE(ready.shown());
    // The menu button has a notification of its own. With 99 gold neither the cable at 100 nor the
    // power box at 150 is affordable, so it stays hidden too.
    EXPECT_FALSE(At<SkinReadyToPurchaseNotification>("MainMenu/SkinsButton/Ready").shown());
}

TEST_F(SkinsScreen, BuyingAnnouncesTheNextSkinWithoutSelectingItAndUseItSelectsItOnTheBoard) {
    Open(100);
    auto& buy = At<engine::Button>("Skins/Card/Cables/BuyButton");
    EXPECT_TRUE(buy.IsInteractable());
    EXPECT_TRUE(At<SkinReadyToPurchaseNotification>("Skins/Card/Cables/BuyButton/Ready").shown());
    // Started after Open, so the lists below hold what the tap causes and not what loading the
    // scene raised.
    TraceCapture trace;
    Tap("Skins/Card/Cables/BuyButton");
    scene.StepSeconds(0.5f);
    EXPECT_THAT(trace.Texts("SkinsController.SkinUnlocked"), ElementsAre("SkinsController.SkinUnlocked(2, skins/cable_2)"));
    EXPECT_THAT(trace.Texts("SFXButton"), ElementsAre("SFXButton.RequestPurchaseSoundEffect()")) << "the buy button clicks as a purchase";
    // The price is taken in full: 100 - 100 = 0.
    EXPECT_EQ(scene.store().GetInt("Gold"), 0);
    EXPECT_EQ(scene.store().GetInt("UnlockedCableSkins"), 2);
    // The second argument is what GetInt returns for a missing key, so -1 shows that no selection
    // was written at all.
    EXPECT_EQ(scene.store().GetInt("SelectedCableSkin", -1), -1) << "buying never selects";
    EXPECT_FALSE(buy.IsInteractable()) << "the next skin costs 250";
    EXPECT_TRUE(At<Window>("SkinUnlocked").IsOpened());
    EXPECT_TRUE(Node("SkinUnlocked/Card/Rare").activeSelf());
    EXPECT_FALSE(Node("SkinUnlocked/Card/Legendary").activeSelf());
    // The widget is found by skin id, so its place in the layout does not matter. The pointer is
    // used again after the selection, so the layout must keep its widgets rather than spawn new
    // ones.
    SkinWidget* bought = nullptr;
    for (SkinWidget* w : At<SkinsLayout>("Skins/Card/Cables/Layout").spawnedWidgets()) {
        if (w->skinId() == 2) bought = w;
    }
    ASSERT_TRUE(bought);
    EXPECT_TRUE(Shown(bought->unlockedState));

    Tap("SkinUnlocked/Card/SelectButton");
    scene.StepSeconds(0.5f);
    EXPECT_EQ(scene.store().GetInt("SelectedCableSkin"), 2);
    EXPECT_TRUE(Shown(bought->selectedState));
    // Selecting skin 2 must also move the first widget from selected back to unlocked, or two
    // skins would look selected at once.
    EXPECT_TRUE(Shown(Widget("Cables", 0).unlockedState));
    EXPECT_FALSE(At<Window>("SkinUnlocked").IsOpened());
    // Every cable on the board now carries the skin's gold beads.
    int beads = 0;
    int cables = 0;
    for (engine::Component* component : scene.scene().components()) {
        auto* cable = dynamic_cast<CableView*>(component);
        // A cable already marked for destruction can still be in the component list. It is skipped
        // so that only cables that stay on the board count.
        if (!cable || cable->node().isDestroyPending()) continue;
        ++cables;
        beads += int(cable->node().GetComponentsInChildren<SkinCableDecorationView>(true).size());
    }
    // An empty board would also give zero beads, so the number of cables is checked separately to
    // tell the two failures apart.
    EXPECT_GT(cables, 0);
    EXPECT_GT(beads, 0);
}

}  // namespace
}  // namespace wirecity
