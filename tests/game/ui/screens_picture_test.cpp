// The main scene's screens drawn by the real pipeline in an offscreen window. Set
// WIRECITY_PICTURES to a folder to keep the pictures.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/app/window.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "tests/engine/render/gl_test_helpers.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

// Four bytes a pixel, with the top row first. At flips y: in a picture 540 wide and 960 high, y =
// 0 reads row 959, which starts at byte 959 * 540 * 4 = 2071440.
struct Picture {
    int width, height;
    std::vector<uint8_t> pixels;
    // y from the bottom, as the interface counts.
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(height - 1 - y) * width + size_t(x)) * 4]; }
};

class ScreensPicture : public ::testing::Test {
protected:
    // Has to succeed before Draw or RectOf is used. It returns false when no window can be made,
    // and the caller then stops the test.
    bool Open(int width, int height) {
        // The last argument 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        _window = engine::Window::Open("screens test", width, height, error);
        if (!_window) return false;
        engine::testing::PinGraphicsDriver();
        _width = width;
        _height = height;
        engine::Screen::Set(width, height);
        // Comes after the window, since the pipeline needs the window's graphics context to load
        // into.
        _pipeline = std::make_unique<engine::RenderPipeline>(testing::ContentFolder());
        return true;
    }
    Picture Draw(const std::string& name) {
        _pipeline->Render(scene.scene(), _width, _height);
        Picture picture{_width, _height, _pipeline->ReadPixels(_width, _height)};
        // Without the variable nothing is written to disk, and the checks run on the pixels in
        // memory either way.
        if (const char* folder = std::getenv("WIRECITY_PICTURES")) {
            engine::WritePng(std::filesystem::path(folder) / (name + ".png"), _width, _height, picture.pixels);
        }
        return picture;
    }
    // A widget's rectangle in window pixels.
    engine::UiRect RectOf(const std::string& path) {
        engine::Node* node = scene.scene().Find("Main/Canvas/" + path);
        EXPECT_NE(node, nullptr) << path;
        const auto* rect = node->GetComponent<engine::RectTransform>();
        const engine::UiRect units = rect->WorldRect();
        // The layout works in canvas units. Both corners are converted, so the result can be used
        // directly as coordinates for Picture::At.
        return {rect->canvas()->CanvasToScreen(units.min), rect->canvas()->CanvasToScreen(units.max)};
    }

    TestScene scene;
    // Declared before the pipeline so that it is destroyed after it, while the graphics context is
    // still needed.
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::RenderPipeline> _pipeline;
    int _width = 0, _height = 0;
};

TEST_F(ScreensPicture, TheWinShowsTheGreenCompleteRibbonUprightAndLandscape) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case c : {Case{"result_portrait", 540, 960}, Case{"result_landscape", 960, 540}}) {
        ASSERT_TRUE(Open(c.width, c.height)) << "no offscreen GL";
        // Both rounds share one store, so progress from the first would otherwise open the second
        // in the menu.
        scene.store().DeleteAll();  // a fresh player each time
        scene.scenes().LoadNow("Main");
        scene.StepSeconds(0.5f);
        Draw(std::string(c.name) + "_board");
        SegmentsController::AllSegmentsFinished.Raise();
        scene.StepSeconds(0.5f);
        const Picture picture = Draw(c.name);
        const engine::UiRect ribbon = RectOf("StageFinished/Card/Success/Ribbon");
        // Left of the white letters the ribbon is the win's green.
        const uint8_t* p = picture.At(int(ribbon.min.x + ribbon.size().x * 0.04f), int(ribbon.center().y));
        // Byte 0 is red and byte 1 is green. The limits lie far enough apart that shading does not
        // matter but another colour fails.
        EXPECT_LT(p[0], 90) << c.name;
        EXPECT_GT(p[1], 150) << c.name;
        // The card is white between its texts.
        const engine::UiRect card = RectOf("StageFinished/Card");
        const uint8_t* white = picture.At(int(card.min.x + 8.0f), int(card.center().y));
        // The three channels have to average above 235 of 255, which allows for a slight tint.
        EXPECT_GT(white[0] + white[1] + white[2], 3 * 235) << c.name;
        // The same order as in the fixture's destruction: the pipeline goes while its window still
        // exists. Both are made anew for the next size.
        _pipeline.reset();
        _window.reset();
        // Replaces the main scene, so the next round builds it from the start at its own screen
        // size.
        scene.scenes().CreateEmpty("Between");
    }
}

}  // namespace
}  // namespace wirecity
