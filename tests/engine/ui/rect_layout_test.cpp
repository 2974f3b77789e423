/*
 * Checks the arithmetic that turns anchors, pivots, canvas scaling and row layout into rectangles.
 * Expected numbers are written out by hand and compared with WorldRect or anchoredPosition.
 * Rectangles are worked out when asked for, so those tests need no frame, while rows place their
 * children during a scene step and must be stepped before they are checked. The later tests cover
 * when results are renewed: rows after a change, and cached rectangles from one scope to the next.
 */
#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

using engine::testing::Widget;
using wirecity::testing::TestScene;

// A window in pixels with a scale mode, then the expected pixels per canvas unit and the canvas
// size in those units.
struct ScaleCase {
    int width, height;
    CanvasScaleMode mode;
    float scale;
    Vec2 size;
};

TEST(Canvas, ScalesTheReferenceResolutionToTheWindow) {
    // The reference is 1080 by 1920, so a 1920 by 1080 window has ratios of 1.7778 across and
    // 0.5625 up. Shrink takes the smaller and Expand the larger, while 1.0 is their geometric
    // mean. The canvas size is the window divided by the factor: 1920 / 0.5625 is 3413.33, and
    // 1080 / 1.7778 is 607.5.
    const ScaleCase cases[] = {
        {1080, 1920, CanvasScaleMode::Shrink, 1.0f, {1080, 1920}},
        {540, 960, CanvasScaleMode::Shrink, 0.5f, {1080, 1920}},
        // Landscape: the height fits, so the interface stays readable and gains width.
        {1920, 1080, CanvasScaleMode::Shrink, 0.5625f, {3413.33f, 1920}},
        {1920, 1080, CanvasScaleMode::Expand, 1.7778f, {1080, 607.5f}},
        {1920, 1080, CanvasScaleMode::MatchWidthOrHeight, 1.0f, {1920, 1080}},
    };
    TestScene scene;
    auto& canvas = scene.Spawn<Canvas>("Canvas");
    for (const ScaleCase& c : cases) {
        // No step follows the change of window or mode, so the factor and size must be worked out
        // from the current values when read.
        Screen::Set(c.width, c.height);
        canvas.scaleMode = c.mode;
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.size().x, c.size.x, 0.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.size().y, c.size.y, 0.5f) << c.width << "x" << c.height;
        // World rectangles are in canvas units, so the right edge equals the canvas width and not
        // the window width: 1080 in a window 540 pixels wide.
        UiRect whole = canvas.GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(whole.max.x, c.size.x, 0.5f);
    }
}

// Inputs of one placement and the corners expected from them. The sizeDelta is added to the span
// between the anchors, so it is the full size only where the anchors coincide.
struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, position, sizeDelta, pivot;
    Vec2 worldMin, worldMax;
};

// The position moves the pivot away from the anchor point. Centred: the anchor is at 40 + 500 and
// 1000 + 250, and half of 100 by 50 on either side gives (490, 1225) to (590, 1275). Stretched:
// the size is 1000 - 20 by 500 - 20, so a margin of 10 remains on each side. Bottom strip: the
// anchors span the width but no height, so its 40 of height come from sizeDelta alone.
TEST(RectTransform, PlacesWidgetsByAnchorsPivotAndPosition) {
    // Inside a 1000 x 500 panel whose bottom left sits at (40, 1000).
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}, {490, 1225}, {590, 1275}},
        {"top right corner", {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {930, 1440}, {1030, 1490}},
        {"stretched with margins", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {50, 1010}, {1030, 1490}},
        {"bottom strip", {0, 0}, {1, 0}, {0, 20}, {0, 40}, {0.5f, 0}, {40, 1020}, {1040, 1060}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {40, 1000}, {540, 1500}},
    };
    TestScene scene;
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    // The panel is offset from the canvas corner, so a placement that forgot the parent's origin
    // would miss by (40, 1000).
    Node& panel = Widget(scene.scene(), root, "Panel", {0, 0}, {0, 0}, {40, 1000}, {1000, 500}, {0, 0});
    for (const RectCase& c : cases) {
        Node& node = Widget(scene.scene(), panel, c.what, c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
        const UiRect world = node.GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(world.min.x, c.worldMin.x, 1e-3f) << c.what;
        EXPECT_NEAR(world.min.y, c.worldMin.y, 1e-3f) << c.what;
        EXPECT_NEAR(world.max.x, c.worldMax.x, 1e-3f) << c.what;
        EXPECT_NEAR(world.max.y, c.worldMax.y, 1e-3f) << c.what;
    }
}

TEST(RectTransform, WidthKeepsAnchorsAndNodeTransformMovesAndScales) {
    TestScene scene;
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    // The anchors span a quarter to three quarters of 1080, which is 540, and the zero sizeDelta
    // adds nothing. The pivot is on the left edge, at (270, 960).
    Node& bar = Widget(scene.scene(), root, "Bar", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {0, 40}, {0, 0.5f});
    auto& rect = *bar.GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(rect.Width(), 540.0f);
    rect.SetWidth(300.0f);
    EXPECT_FLOAT_EQ(rect.Width(), 300.0f);
    // The anchors stay put, so the narrower width is stored as the difference from their span: 300
    // - 540 = -240.
    EXPECT_FLOAT_EQ(rect.sizeDelta.x, -240.0f);
    EXPECT_FLOAT_EQ(rect.Height(), 40.0f);

    // A slide down by the node's position and a pulse by its scale, about the pivot.
    bar.SetLocalPosition({0, -30, 0});
    bar.SetLocalScale({2, 2, 1});
    const UiRect world = rect.WorldRect();
    // Scaling works about the pivot, so the left edge stays at 270 while the width doubles to 600
    // and ends at 870. The height doubles to 80, half on each side of a centre moved down to 930.
    EXPECT_NEAR(world.min.x, 270.0f, 1e-3f);
    EXPECT_NEAR(world.max.x, 870.0f, 1e-3f);
    EXPECT_NEAR(world.min.y, 960.0f - 30.0f - 40.0f, 1e-3f);
    EXPECT_NEAR(world.max.y, 960.0f - 30.0f + 40.0f, 1e-3f);
}

struct LayoutCase {
    Alignment alignment;
    float firstX;  // left edge of the first child, inside a 1000 wide row
    float y;       // bottom edge of the children, inside a 200 high row
};

// The children and gaps take 100 + 10 + 200 + 10 + 100 = 420. Of the 950 left by the padding,
// centring starts the row at 20 + 265 = 285 and right alignment at 550. Heights work alike: 180
// remain between the paddings, so a centred child 50 high sits at 15 + 65 = 80.
TEST(HorizontalLayoutGroup, RowsChildrenWithSpacingPaddingAndAlignment) {
    // Children 100, 200 and 100 wide, 50 high, spacing 10: a row of 420 in 1000 - 20 - 30 of padding.
    const LayoutCase cases[] = {
        {Alignment::UpperLeft, 20, 200 - 5 - 50},
        {Alignment::MiddleCenter, 20 + (950 - 420) / 2.0f, 15 + (180 - 50) / 2.0f},
        {Alignment::LowerRight, 20 + 950 - 420, 15},
    };
    for (const LayoutCase& c : cases) {
        TestScene scene;
        Node& root = scene.scene().CreateNode("Canvas");
        root.AddComponent<Canvas>();
        Node& row = Widget(scene.scene(), root, "Row", {0, 0}, {0, 0}, {0, 0}, {1000, 200}, {0, 0});
        auto& layout = row.AddComponent<HorizontalLayoutGroup>();
        layout.spacing = 10;
        // Left, right, top, bottom. The four values differ so that a swapped pair shows up in the
        // expected positions.
        layout.padding = {20, 30, 5, 15};
        layout.childAlignment = c.alignment;
        Node& a = Widget(scene.scene(), row, "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        // An inactive child takes neither width nor spacing. If it counted, its 500 would push the
        // next child far to the right.
        Node& hidden = Widget(scene.scene(), row, "Hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 50});
        hidden.SetActive(false);
        // Its anchors, pivot and position differ from its siblings', yet it must land in the row
        // like them, so the layout cannot rely on what the child brought along.
        Node& b = Widget(scene.scene(), row, "B", {0, 0}, {0, 0}, {7, 7}, {200, 50}, {1, 1});
        Node& d = Widget(scene.scene(), row, "C", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        scene.Step();

        // The second child starts after 100 + 10, the third after another 200 + 10.
        const float expectedX[] = {c.firstX, c.firstX + 110, c.firstX + 320};
        Node* children[] = {&a, &b, &d};
        for (int i = 0; i < 3; ++i) {
            const UiRect world = children[i]->GetComponent<RectTransform>()->WorldRect();
            EXPECT_NEAR(world.min.x, expectedX[i], 1e-3f) << int(c.alignment) << " child " << i;
            EXPECT_NEAR(world.min.y, c.y, 1e-3f) << int(c.alignment) << " child " << i;
        }
        EXPECT_FLOAT_EQ(b.GetComponent<RectTransform>()->Width(), 200.0f);
    }
}

// Rows lay out only while their group is enabled on an active node, whenever that comes about,
// and a row under a canvas inside a canvas is laid out by the inner one.
TEST(HorizontalLayoutGroup, RowsFollowTheirGroupsBeingSwitchedOnAndOffAndTheirOwnCanvas) {
    // One row sits below a node that can be switched off, the other below a canvas nested in the
    // first. Between them they cover both ways to stop a row and both levels of canvas.
    TestScene scene;
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    Node& holder = Widget(scene.scene(), root, "Holder", {0, 0}, {0, 0}, {0, 0}, {1000, 200}, {0, 0});
    Node& inner = Widget(scene.scene(), root, "Inner", {0, 0}, {0, 0}, {0, 0}, {1000, 200}, {0, 0});
    inner.AddComponent<Canvas>();
    struct Row {
        Node* node;
        HorizontalLayoutGroup* group;
        Node* second;
    };
    // Children start at position zero, so a second child still at zero shows that the row was not
    // laid out.
    auto makeRow = [&](Node& parent, const std::string& name) {
        Node& row = Widget(scene.scene(), parent, name, {0, 0}, {0, 0}, {0, 0}, {1000, 200}, {0, 0});
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        group.spacing = 10;
        Widget(scene.scene(), row, "A", {0, 0}, {0, 0}, {0, 0}, {100, 50});
        Node& b = Widget(scene.scene(), row, "B", {0, 0}, {0, 0}, {0, 0}, {100, 50});
        return Row{&row, &group, &b};
    };
    const Row outer = makeRow(holder, "Outer"), nested = makeRow(inner, "Nested");
    // Where the second child's pivot (its centre) sits: after the first child and the spacing.
    auto secondX = [](const Row& r) { return r.second->GetComponent<RectTransform>()->anchoredPosition.x; };
    const float laidOut = 100 + 10 + 50;

    // Both are switched off before the first frame, so neither row has been placed when the checks
    // run. Switching on later must therefore start the layout from nothing.
    holder.SetActive(false);
    nested.group->SetEnabled(false);
    scene.Step();
    EXPECT_FLOAT_EQ(secondX(outer), 0.0f) << "under an inactive node";
    EXPECT_FLOAT_EQ(secondX(nested), 0.0f) << "its group disabled";

    holder.SetActive(true);
    nested.group->SetEnabled(true);
    scene.Step();
    EXPECT_FLOAT_EQ(secondX(outer), laidOut);
    EXPECT_FLOAT_EQ(secondX(nested), laidOut);

    // A row made during play, after the canvas started, is laid out in its first frame.
    const Row late = makeRow(root, "Late");
    scene.Step();
    EXPECT_FLOAT_EQ(secondX(late), laidOut);
    // The row is destroyed after it has been laid out once. Two more frames then run to exercise
    // the layout without it, so it must not be reached through a stale pointer.
    scene.scene().Destroy(*late.node);
    scene.Step();
    scene.Step();
}

// A row keeps its placement while nothing changes, and places its children again in the next
// frame after any change it depends on, whoever made it.
TEST(HorizontalLayoutGroup, PlacesAgainAfterEveryChangeItDependsOn) {
    // One thing a row's placement depends on, and where its second child must be afterwards. The
    // function gets the nodes as arguments because a plain function pointer cannot hold captures.
    struct Change {
        const char* what;
        void (*make)(Node& row, Node& a, Node& b, Node& elsewhere);
        float secondX;  // where B's centre lands
    };
    // Unchanged, B's centre is at 100 + 10 + 50 = 160. Widening the first child to 300 gives 360,
    // a spacing of 30 gives 180, and without the first child B is first and centred at 50. Aligned
    // right, B ends at the row's edge, so its centre is 1000 - 50 or, in the narrower row, 500 -
    // 50. The child moved in comes after B and does not shift it.
    const Change changes[] = {
        {"nothing", [](Node&, Node&, Node&, Node&) {}, 160},
        {"first child widened", [](Node&, Node& a, Node&, Node&) { a.GetComponent<RectTransform>()->sizeDelta.x = 300; }, 360},
        {"placed child moved by the game", [](Node&, Node&, Node& b, Node&) { b.GetComponent<RectTransform>()->anchoredPosition.x = 0; }, 160},
        {"spacing", [](Node& row, Node&, Node&, Node&) { row.GetComponent<HorizontalLayoutGroup>()->spacing = 30; }, 180},
        {"first child hidden", [](Node&, Node& a, Node&, Node&) { a.SetActive(false); }, 50},
        {"aligned right", [](Node& row, Node&, Node&, Node&) { row.GetComponent<HorizontalLayoutGroup>()->childAlignment = Alignment::UpperRight; }, 950},
        {"aligned right in a narrower row",
         [](Node& row, Node&, Node&, Node&) {
             row.GetComponent<HorizontalLayoutGroup>()->childAlignment = Alignment::UpperRight;
             row.GetComponent<RectTransform>()->sizeDelta.x = 500;
         },
         450},
        {"a child moved in from elsewhere", [](Node& row, Node&, Node&, Node& elsewhere) { elsewhere.SetParent(&row, false); }, 160},
        {"first child moved out", [](Node&, Node& a, Node&, Node& elsewhere) { a.SetParent(elsewhere.parent(), false); }, 50},
    };
    for (const Change& c : changes) {
        TestScene scene;
        Node& root = scene.scene().CreateNode("Canvas");
        root.AddComponent<Canvas>();
        Node& row = Widget(scene.scene(), root, "Row", {0, 0}, {0, 0}, {0, 0}, {1000, 200}, {0, 0});
        row.AddComponent<HorizontalLayoutGroup>().spacing = 10;
        Node& a = Widget(scene.scene(), row, "A", {0, 0}, {0, 0}, {0, 0}, {100, 50});
        Node& b = Widget(scene.scene(), row, "B", {0, 0}, {0, 0}, {0, 0}, {100, 50});
        Node& elsewhere = Widget(scene.scene(), root, "Elsewhere", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 50});
        scene.Step();
        // The second frame has nothing to change, so the check below also shows that a placement
        // survives an idle frame.
        scene.Step();
        auto& second = *b.GetComponent<RectTransform>();
        ASSERT_FLOAT_EQ(second.anchoredPosition.x, 160.0f) << c.what;
        // A new scene is built for each case, so changes do not add up and the starting point is
        // 160 each time.
        c.make(row, a, b, elsewhere);
        scene.Step();
        EXPECT_FLOAT_EQ(second.anchoredPosition.x, c.secondX) << c.what;
        EXPECT_FLOAT_EQ(second.Width(), 100.0f) << c.what;
        // A further frame catches a placement that drifts or is undone once the row counts as
        // unchanged.
        scene.Step();
        EXPECT_FLOAT_EQ(second.anchoredPosition.x, c.secondX) << c.what << ", a frame later";
    }
}

// Inside a cached scope each rectangle is computed once; the next scope sees what changed
// between them.
TEST(RectTransform, CachedScopesSeeChangesMadeBetweenThem) {
    TestScene scene;
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    Node& panel = Widget(scene.scene(), root, "Panel", {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});
    // Anchor and pivot are both the top right corner, so the child's maximum equals the panel's:
    // (100 + 400, 100 + 200). Any change to the panel therefore shows in the child, whose own
    // values stay the same.
    Node& child = Widget(scene.scene(), panel, "Child", {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1});
    auto& panelRect = *panel.GetComponent<RectTransform>();
    auto& childRect = *child.GetComponent<RectTransform>();
    {
        const RectTransform::CachedScope cached;
        EXPECT_EQ(childRect.WorldRect().max, Vec2(500, 300));
        {
            // Scopes may nest, and the inner one must give the same rectangle as the one around
            // it.
            const RectTransform::CachedScope nested;
            EXPECT_EQ(childRect.WorldRect().max, Vec2(500, 300));
        }
    }
    // Only the parent changes, and only while no scope is open, since a rectangle already computed
    // within a scope is not computed again there.
    panelRect.anchoredPosition = Vec2(0, 0);
    panelRect.sizeDelta = Vec2(600, 200);
    EXPECT_EQ(childRect.WorldRect().max, Vec2(600, 200)) << "outside a scope";
    // A value kept from the first scope would still be (500, 300). The panel now starts at the
    // origin and measures 600 by 200, so the child runs from (550, 150) to (600, 200).
    const RectTransform::CachedScope cached;
    EXPECT_EQ(childRect.WorldRect().max, Vec2(600, 200));
    EXPECT_EQ(childRect.WorldRect().min, Vec2(550, 150));
    EXPECT_FLOAT_EQ(panelRect.Width(), 600.0f);
}

}  // namespace
}  // namespace engine
