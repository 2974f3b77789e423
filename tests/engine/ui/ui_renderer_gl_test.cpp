#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/app/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_renderer.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

using engine::testing::Widget;
using wirecity::testing::TestScene;

// A hidden window with a GL 3.3 core context, under the offscreen driver unless one is set.
class GlWindow {
public:
    GlWindow(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        _window = SDL_CreateWindow("ui test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (_window) _context = SDL_GL_CreateContext(_window);
    }
    ~GlWindow() {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return _context != nullptr; }

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

TEST(UiRendererGl, DrawsPanelsButtonsAndTextOverTheFrame) {
    constexpr int kWidth = 270, kHeight = 480;  // a quarter of the reference size
    GlWindow window(kWidth, kHeight);
    if (!window.ok()) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();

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

    // A framebuffer object of our own: the window's may be missing under the offscreen driver.
    GLuint fbo = 0, colour = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    UiRenderer renderer;
    scene.Step();
    renderer.Draw(scene.scene(), kWidth, kHeight);
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    auto at = [&](int x, int y) { return &pixels[(size_t(y) * kWidth + size_t(x)) * 4]; };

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

    renderer.ReleaseGl();
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &fbo);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
