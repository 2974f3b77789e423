#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/app/screen.h"
#include "engine/app/window.h"
#include "engine/render/render_pipeline.h"
#include "tests/engine/render/gl_test_helpers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

using engine::testing::Widget;
using wirecity::testing::TestScene;

TEST(UiRendererGl, DrawsPanelsButtonsAndTextOverTheFrame) {
    constexpr int kWidth = 270, kHeight = 480;  // a quarter of the reference size
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Window::Open("ui test", kWidth, kHeight, error);
    ASSERT_TRUE(window) << error;
    testing::PinGraphicsDriver();

    TestScene scene;
    Screen::Set(kWidth, kHeight);
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    auto& backdrop = Widget(scene.scene(), root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddComponent<Image>();
    backdrop.color = {1, 0, 0, 1};
    auto& button = Widget(scene.scene(), root, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}).AddComponent<Image>();
    button.color = {0, 1, 0, 1};
    button.cornerRadius = 100;
    auto& label = Widget(scene.scene(), root, "Label", {0, 1}, {1, 1}, {0, -100}, {0, 200}).AddComponent<Label>();
    label.text = "Жёлтый Ω";
    label.fontSize = 120;
    label.color = {0, 0, 1, 1};

    RenderPipeline pipeline(wirecity::testing::ContentFolder());
    scene.Step();
    pipeline.Render(scene.scene(), kWidth, kHeight);
    const std::vector<uint8_t> pixels = pipeline.ReadPixels(kWidth, kHeight);
    // y counts from the bottom, as the interface does; the picture's rows run from the top.
    auto at = [&](int x, int y) { return &pixels[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4]; };

    EXPECT_EQ(at(5, 5)[0], 255);                       // backdrop: red
    EXPECT_EQ(at(kWidth / 2, kHeight / 2)[1], 255);    // button centre: green
    EXPECT_EQ(at(kWidth / 2, kHeight / 2)[0], 0);
    // The rounded corner of the 100 x 100 pixel button shows the backdrop.
    EXPECT_EQ(at(kWidth / 2 - 49, kHeight / 2 - 49)[0], 255);
    int blue = 0;
    for (int y = kHeight - 50; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) blue += at(x, y)[2] > 128;
    }
    EXPECT_GT(blue, 200) << "the label's letters";

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A text that brings new letters sends the atlas rows they went into, not the whole atlas,
// and draws as a pipeline that sends the whole atlas at once would.
TEST(UiRendererGl, NewLettersSendOnlyTheirRowsOfTheGlyphAtlas) {
    constexpr int kWidth = 270, kHeight = 480;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Window::Open("ui test", kWidth, kHeight, error);
    ASSERT_TRUE(window) << error;
    testing::PinGraphicsDriver();

    TestScene scene;
    Screen::Set(kWidth, kHeight);
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    auto& label = Widget(scene.scene(), root, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddComponent<Label>();
    label.text = "Hello";
    label.fontSize = 90;
    label.color = {1, 1, 1, 1};

    auto pipeline = std::make_unique<RenderPipeline>(wirecity::testing::ContentFolder());
    scene.Step();
    pipeline->Render(scene.scene(), kWidth, kHeight);
    const size_t atlasBytes = label.font->atlasPixels().size();
    EXPECT_GE(pipeline->stats().uploadedBytes, int64_t(atlasBytes)) << "the first frame sends the atlas";

    label.text = "Hello Жёлтый Wörld";
    scene.Step();
    pipeline->Render(scene.scene(), kWidth, kHeight);
    const int64_t sent = pipeline->stats().uploadedBytes;
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, int64_t(atlasBytes / 4));
    const std::vector<uint8_t> pixels = pipeline->ReadPixels(kWidth, kHeight);
    pipeline.reset();

    RenderPipeline fresh(wirecity::testing::ContentFolder());
    fresh.Render(scene.scene(), kWidth, kHeight);
    EXPECT_EQ(fresh.ReadPixels(kWidth, kHeight), pixels);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Pictures show the way up they have in their files: the bolt's thin top at the upper right,
// its point at the lower left.
TEST(UiRendererGl, PicturesKeepTheirWayUp) {
    constexpr int kSize = 128;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Window::Open("ui test", kSize, kSize, error);
    ASSERT_TRUE(window) << error;
    testing::PinGraphicsDriver();

    TestScene scene;
    Screen::Set(kSize, kSize);
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    auto& bolt = Widget(scene.scene(), root, "Bolt", {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddComponent<Image>();
    bolt.sprite = "demo/sprites/bolt.png";

    RenderPipeline pipeline(wirecity::testing::ContentFolder());
    scene.Step();
    pipeline.Render(scene.scene(), kSize, kSize);
    const std::vector<uint8_t> pixels = pipeline.ReadPixels(kSize, kSize);
    // Fractions of the picture from its top left, as the file stores it.
    auto red = [&](float x, float y) { return pixels[(size_t(y * kSize) * kSize + size_t(x * kSize)) * 4]; };
    EXPECT_GT(red(41.0f / 64, 4.0f / 64), 200) << "the top of the bolt";
    EXPECT_GT(red(24.0f / 64, 58.0f / 64), 200) << "its point";
    EXPECT_LT(red(24.0f / 64, 6.0f / 64), 20) << "nothing at the upper left";
    EXPECT_LT(red(50.0f / 64, 58.0f / 64), 20) << "nothing at the lower right";
}

}  // namespace
}  // namespace engine
