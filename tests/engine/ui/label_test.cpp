/*
 * Tests what the interface draws and how it takes typing: text layout, fonts, the mesh built from
 * images and labels, the text field and sprite checks. Widgets are placed under a canvas in a test
 * scene, then either asked directly for their layout or mesh, or driven by injected input and
 * stepped frames. Injected input has an effect only once the scene steps, so the order of
 * injecting, stepping and checking matters in the text field test.
 */
#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

using engine::testing::Tap;
using engine::testing::Widget;
using wirecity::testing::TestScene;

// Gives each test a fresh scene with one canvas, which the labels need as an ancestor to be placed
// and drawn.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node& root = scene.scene().CreateNode("Canvas");
        root.AddComponent<Canvas>();
        canvasNode = &root;
    }
    Label& MakeLabel(const std::string& text, Vec2 size, Alignment alignment, bool wrap = true) {
        // The numbers are the two anchors, the position, the size and the pivot. With both anchors
        // at zero the size is absolute, so the width given by a test is the width that the text
        // wraps in.
        Node& node = Widget(scene.scene(), *canvasNode, "Label", {0, 0}, {0, 0}, {100, 100}, size, {0, 0});
        auto& label = node.AddComponent<Label>();
        label.text = text;
        label.fontSize = 40;
        label.alignment = alignment;
        label.wrap = wrap;
        return label;
    }

    TestScene scene;
    Node* canvasNode = nullptr;
};

TEST_F(LabelTest, TheDefaultFontDrawsLatinGreekAndCyrillic) {
    Label& label = MakeLabel("Level Επίπεδο Уровень", {2000, 100}, Alignment::UpperLeft, false);
    ASSERT_NE(label.font, nullptr);
    // The last letter is not in the label's text, so this asks about the font itself and not about
    // glyphs that layout has already used.
    for (char32_t c : {U'L', U'Ε', U'π', U'У', U'ж'}) EXPECT_TRUE(label.font->HasGlyph(c)) << uint32_t(c);
    const TextLayout& layout = label.Layout();
    EXPECT_EQ(layout.glyphs.size(), 19u);  // every letter, no spaces
    EXPECT_EQ(layout.lineWidths.size(), 1u);
    EXPECT_GT(label.font->atlasVersion(), 1u);
}

TEST_F(LabelTest, WrapsAtSpacesAndAlignsEveryLine) {
    struct Case {
        Alignment alignment;
        float xFraction;  // where the free width of a line goes: left, centre or right of the text
    };
    for (const Case c : {Case{Alignment::UpperLeft, 0.0f}, Case{Alignment::MiddleCenter, 0.5f}, Case{Alignment::LowerRight, 1.0f}}) {
        Label& label = MakeLabel("one two three four five six", {250, 400}, c.alignment);
        const TextLayout& layout = label.Layout();
        ASSERT_GE(layout.lineWidths.size(), 3u);
        for (float width : layout.lineWidths) EXPECT_LE(width, 250.0f);
        const float lineHeight = label.font->LineHeight(40);
        // The text's height counts whole lines of the same height, so three lines at size 40 give
        // three times LineHeight(40).
        EXPECT_FLOAT_EQ(layout.size.y, lineHeight * float(layout.lineWidths.size()));
        // The first glyph of the first line starts where the alignment puts that line.
        const float freeWidth = 250.0f - layout.lineWidths[0];
        // The tolerance is for the glyph's own side bearing, as its quad need not begin exactly
        // where the line does.
        EXPECT_NEAR(layout.glyphs[0].quad.min.x, freeWidth * c.xFraction, 6.0f) << int(c.alignment);
        scene.scene().Destroy(label.node());
    }
    // Without wrapping, only line feeds break lines.
    Label& unwrapped = MakeLabel("one two three\nfour", {250, 400}, Alignment::UpperLeft, false);
    EXPECT_EQ(unwrapped.Layout().lineWidths.size(), 2u);
    // The first line overflows the 250 wide box, which proves that the box no longer limits it.
    EXPECT_GT(unwrapped.Layout().lineWidths[0], 250.0f);
}

TEST_F(LabelTest, MalformedUtf8DrawsReplacementMarksAndGoesOn) {
    // Holds a byte that is not valid in UTF-8, a three-byte sequence cut after two bytes, and an
    // overlong two-byte form. Each run gives one mark, and the letter after it survives. The
    // literal is split because b and c are hex digits and would be swallowed by the escape before
    // them.
    Label& label = MakeLabel("a\xff" "b\xe2\x82" "c\xc0\xaf", {2000, 100}, Alignment::UpperLeft, false);
    std::u32string drawn;
    for (const PlacedGlyph& g : label.Layout().glyphs) drawn.push_back(g.codepoint);
    EXPECT_EQ(drawn, std::u32string(U"a\uFFFDb\uFFFDc\uFFFD"));
}

TEST_F(LabelTest, AFontThatCannotBeReadNamesItsFileAndDrawsNothing) {
    Font missing;
    missing.file = "fonts/none.ttf";
    // Caught by hand instead of with EXPECT_THROW, because the message is inspected as well.
    try {
        missing.Prepare(scene.resources());
        ADD_FAILURE() << "a missing font file loaded";
    } catch (const LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("fonts/none.ttf"), std::string::npos) << error.what();
    }
    Font notAFont;
    notAFont.file = "fonts/OFL.txt";
    EXPECT_THROW(notAFont.Prepare(scene.resources()), LoadError);

    Label& label = MakeLabel("text", {400, 100}, Alignment::UpperLeft);
    label.font = &missing;
    UiMesh mesh;
    // The same font that throws when prepared directly must not throw out of the mesh build: the
    // label just adds no quads.
    UiRenderer::BuildMesh(scene.scene().System<UiSystem>(), mesh);
    EXPECT_EQ(mesh.quadCount(), 0u);
}

TEST_F(LabelTest, MeshFollowsFillAmountGroupsAndDrawingOrder) {
    Node& bar = Widget(scene.scene(), *canvasNode, "Bar", {0, 0}, {0, 0}, {0, 0}, {400, 40}, {0, 0});
    auto& image = bar.AddComponent<Image>();
    image.type = ImageType::Filled;
    image.fillAmount = 0.25f;
    image.color = {1, 0, 0, 1};
    Node& faded = Widget(scene.scene(), *canvasNode, "Faded", {0, 0}, {0, 0}, {0, 500}, {100, 100}, {0, 0});
    faded.AddComponent<Image>();
    auto& group = faded.AddComponent<CanvasGroup>();
    group.alpha = 0.5f;

    UiMesh mesh;
    UiRenderer::BuildMesh(scene.scene().System<UiSystem>(), mesh);
    ASSERT_EQ(mesh.quadCount(), 2u);
    // A quad has four vertices and the bar was created first, so vertices 0 to 3 are the bar and 4
    // to 7 the faded image. A quarter of 400 puts the right edge at 100, and the texture is cut at
    // 0.25 to match, not squeezed.
    const UiVertex& first = mesh.vertices()[2];  // top right corner of the bar
    EXPECT_FLOAT_EQ(first.position.x, 100.0f);
    EXPECT_FLOAT_EQ(first.uv.x, 0.25f);
    // Index 6 is the same corner of the second quad, where the group's alpha has been multiplied
    // into the colour.
    EXPECT_FLOAT_EQ(mesh.vertices()[6].color.a, 0.5f);

    group.alpha = 0.0f;  // invisible panels cost nothing
    image.fillAmount = 0.0f;
    UiRenderer::BuildMesh(scene.scene().System<UiSystem>(), mesh);
    EXPECT_EQ(mesh.quadCount(), 0u);
}

TEST_F(LabelTest, TextInputEditsWhileFocused) {
    // Centred on (540, 960) and 600 by 100, so it covers 240 to 840 across and 910 to 1010 up. The
    // first tap below lands inside it and the one at (50, 50) outside.
    Node& field = Widget(scene.scene(), *canvasNode, "Field", {0, 0}, {0, 0}, {540, 960}, {600, 100});
    field.AddComponent<Image>();
    Node& textNode = Widget(scene.scene(), field, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& label = textNode.AddComponent<Label>();
    Node& placeholder = Widget(scene.scene(), field, "Placeholder", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& input = field.AddComponent<TextInput>();
    input.textLabel = &label;
    input.placeholder = &placeholder;
    input.characterLimit = 4;
    // Keeps the texts in the order they arrive, so the test can tell a missing notification from a
    // repeated one.
    struct Recorder {
        std::vector<std::string> changes, ends;
        void OnChanged(const std::string& t) { changes.push_back(t); }
        void OnEnd(const std::string& t) { ends.push_back(t); }
    } recorder;
    input.onValueChanged.Subscribe<&Recorder::OnChanged>(&recorder);
    input.onEndEdit.Subscribe<&Recorder::OnEnd>(&recorder);
    scene.Step();
    EXPECT_TRUE(placeholder.activeSelf());

    Input::InjectText("no");
    scene.Step();
    EXPECT_EQ(input.text, "");  // not focused: typing goes nowhere

    Tap(scene, {540, 960}, {540, 960});
    ASSERT_TRUE(input.isFocused());
    EXPECT_FALSE(placeholder.activeSelf());
    Input::InjectText("Жук!!");
    scene.Step();
    EXPECT_EQ(input.text, "Жук!");  // four characters, the limit
    // The caret is only part of what the label shows; the input's own text stays without it.
    EXPECT_EQ(label.text, "Жук!|");
    Input::InjectKey(KeyCode::Backspace, true);
    scene.Step();
    // The key is released for a frame between the two presses, so that the second counts as a new
    // press. One whole character goes each time, although a Cyrillic letter takes two bytes.
    Input::InjectKey(KeyCode::Backspace, false);
    scene.Step();
    Input::InjectKey(KeyCode::Backspace, true);
    scene.Step();
    EXPECT_EQ(input.text, "Жу");
    // Five typed characters arrive as one change, already cut to the limit. The text typed without
    // focus left no entry.
    EXPECT_EQ(recorder.changes, (std::vector<std::string>{"Жук!", "Жук", "Жу"}));

    // A touch elsewhere ends the edit.
    Tap(scene, {50, 50}, {50, 50});
    EXPECT_FALSE(input.isFocused());
    EXPECT_EQ(label.text, "Жу");
    EXPECT_EQ(recorder.ends, (std::vector<std::string>{"Жу"}));

    // The placeholder returns at once, without a step, while the count of changes stays at three.
    input.SetTextWithoutNotify("");
    EXPECT_TRUE(placeholder.activeSelf());
    EXPECT_EQ(recorder.changes.size(), 3u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Image, AnAuthoredSpriteMustBeAPictureInsideTheContentFolder) {
    wirecity::testing::TestScene scene;
    Node& canvas = scene.scene().CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    const auto add = [&](const std::string& sprite) {
        Node& node = testing::Widget(scene.scene(), canvas, "Picture", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // The sprite is set in the callback passed to AddComponent, and a bad path is refused by
        // that same call, so the caller needs no frame to see the error.
        return &node.AddComponent<Image>([&](Image& image) { image.sprite = sprite; });
    };
    EXPECT_NE(add("demo/sprites/bolt.png"), nullptr);
    // An absolute path, a path that climbs out of the content folder and comes back to the picture
    // accepted above, and a missing file. The second shows that the form of the path counts, not
    // just where it ends.
    for (const std::string sprite : {"/etc/passwd", "../content/demo/sprites/bolt.png", "sprites/none.png"}) {
        try {
            add(sprite);
            ADD_FAILURE() << sprite << ": accepted";
        } catch (const LoadError& error) {
            // The error points at the field and quotes the rejected path, so that whoever wrote
            // the content can find it.
            EXPECT_EQ(error.pointer, "/sprite") << sprite;
            EXPECT_NE(error.expected.find(sprite), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace engine
