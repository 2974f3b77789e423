/*
 * Runs the real window, input, interface and application together on SDL's offscreen video driver.
 * Events are pushed into SDL's queue, PollEvents takes them out and hands them to a callback, and
 * the tests look at what Input, a button or the window made of them. Two tests run a whole
 * Application, one with a window and a screenshot and one headless. Input, Screen and Time are
 * shared by the whole process, so they are reset between tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/app/screen.h"
#include "engine/app/window.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/gl_test_helpers.h"
#include "tests/engine/ui/ui_test_helpers.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

// Gives each test fresh input state and its own folder, and clears up the folder and the shared
// state afterwards.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment, so the tests can also
        // be run on a visible display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Input::Reset();
        // The process id and the test's name keep runs that go on at the same time out of each
        // other's folders.
        _folder = std::filesystem::temp_directory_path() /
                  ("wirecity-window-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name.
        std::filesystem::remove_all(_folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(_folder);
        Input::Reset();
        Screen::Reset();
    }
    std::filesystem::path _folder;
};

TEST_F(WindowTest, OpensResizableAndHandsEventsOn) {
    std::string error;
    auto window = Window::Open("window test", 300, 400, error);
    ASSERT_TRUE(window) << error;
    testing::PinGraphicsDriver();
    EXPECT_EQ(window->width(), 300);
    EXPECT_EQ(window->height(), 400);
    EXPECT_FALSE(window->fullscreen());

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 30;
    press.button.y = 100;
    SDL_PushEvent(&press);
    int forwarded = 0;
    window->PollEvents([&](const SDL_Event& e) {
        // The comparison adds 1 for a button press and 0 for other events, since the window may
        // queue events of its own as well.
        forwarded += e.type == SDL_MOUSEBUTTONDOWN;
        Input::HandleEvent(e);
    });
    EXPECT_EQ(forwarded, 1);
    Screen::Set(window->width(), window->height());
    // The press was handed to Input before this call, and the new frame then reports it as Began.
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPhase(), PointerPhase::Began);
    EXPECT_FALSE(window->closeRequested());

    // Resizing reaches the drawing size and is handed on, so the screen size can follow.
    EXPECT_TRUE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_RESIZABLE);
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 500, 320);
    bool resized = false;
    window->PollEvents([&](const SDL_Event& e) {
        // One poll can deliver several events, so the flag is gathered with |= and a later event
        // cannot clear it.
        resized |= e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
    });
    EXPECT_EQ(window->width(), 500);
    EXPECT_EQ(window->height(), 320);
    EXPECT_TRUE(resized);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Without a callback the window still handles the events it cares about itself, here the
    // request to quit.
    window->PollEvents(nullptr);
    EXPECT_TRUE(window->closeRequested());
}

// Counts the clicks it is subscribed to, so a test can tell no click from one or several.
struct Clicks {
    int count = 0;
    void OnClick() { ++count; }
};

// Mouse events of the window reach a button through Input and the interface, and the press
// they make is the interface's, not the board's.
TEST_F(WindowTest, AClickInTheWindowPressesTheButtonUnderIt) {
    std::string error;
    auto window = Window::Open("window test", 300, 400, error);
    ASSERT_TRUE(window) << error;
    testing::PinGraphicsDriver();
    wirecity::testing::TestScene scene;
    Screen::Set(window->width(), window->height());
    Node& root = scene.scene().CreateNode("Canvas");
    root.AddComponent<Canvas>();
    Node& node = testing::Widget(scene.scene(), root, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    node.AddComponent<Image>();
    auto& button = node.AddComponent<Button>();
    Clicks clicks;
    button.onClick.Subscribe<&Clicks::OnClick>(&clicks);

    // Sends one mouse event the whole way: into SDL's queue, through PollEvents to Input, then one
    // scene step in which the interface reacts. Each call is therefore a frame of its own, and
    // press and release never share one.
    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        window->PollEvents([](const SDL_Event& event) { Input::HandleEvent(event); });
        scene.Step();
    };
    auto* ui = scene.scene().FindSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    // The middle of the 300 x 400 window, where the centred button lies.
    mouse(SDL_MOUSEBUTTONDOWN, 150, 200);
    EXPECT_TRUE(button.isPressed());
    EXPECT_TRUE(ui->PointerOverInterface()) << "the board leaves this touch alone";
    // The release is two pixels off the press in both directions and must still count as a click.
    mouse(SDL_MOUSEBUTTONUP, 152, 198);
    EXPECT_EQ(clicks.count, 1);

    mouse(SDL_MOUSEBUTTONDOWN, 20, 20);  // the corner, away from the button
    EXPECT_FALSE(ui->PointerOverInterface()) << "a touch the interface did not take is the board's";
    mouse(SDL_MOUSEBUTTONUP, 20, 20);
    EXPECT_EQ(clicks.count, 1);
    // clicks is declared after scene and so is destroyed before it; the subscription is dropped
    // while both still exist.
    button.onClick.Unsubscribe<&Clicks::OnClick>(&clicks);
}

TEST_F(WindowTest, F11TogglesTheFullScreen) {
    std::string error;
    auto window = Window::Open("window test", 300, 400, error);
    ASSERT_TRUE(window) << error;
    testing::PinGraphicsDriver();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    window->PollEvents(nullptr);
    EXPECT_TRUE(window->fullscreen());
    // The event is otherwise the same as the first press, so only the repeat flag can make the
    // difference.
    key.key.repeat = 1;  // a held key does not toggle again
    SDL_PushEvent(&key);
    window->PollEvents(nullptr);
    EXPECT_TRUE(window->fullscreen());
    window->ToggleFullscreen();
    EXPECT_FALSE(window->fullscreen());
}

// Runs three frames in a window, then reads the PNG back to show that something was really drawn.
TEST_F(WindowTest, ARealTimeRunDrawsTheShowcaseAndWritesTheScreenshot) {
    Options options;
    options.profile = _folder / "profile";
    options.content = wirecity::testing::ContentFolder();
    options.windowWidth = 270;
    options.windowHeight = 480;
    options.frames = 3;
    options.seed = 1;
    options.screenshot = _folder / "shot.png";
    options.renderStats = true;
    {
        // The block ends the application before the picture is examined; everything asked of app
        // has to happen inside it.
        Application app(options);
        ::testing::internal::CaptureStdout();
        // Output is captured around the run only, so the statistics it prints can be searched.
        app.Run("demo/showcase");
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("Render stats over 3 frames"), std::string::npos) << printed;
        ASSERT_NE(app.window(), nullptr);
        testing::PinGraphicsDriver();
        EXPECT_EQ(Screen::width, 270);
        EXPECT_EQ(Screen::height, 480);
        EXPECT_TRUE(app.screenshotWritten());
        EXPECT_GT(app.pipeline()->stats().drawCalls, 20) << "floor, boxes, cable, sign, sparks, panel";
    }
    int w = 0, h = 0, channels = 0;
    // The 4 asks for four bytes per pixel whatever the file holds, which is why the loop below
    // steps by 4.
    unsigned char* pixels = stbi_load((_folder / "shot.png").string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    // The top rows show the dark sky; the panel near the bottom is lighter than black.
    EXPECT_LT(pixels[0] + pixels[1] + pixels[2], 120);
    int distinct = 0;
    // Counts neighbouring pixels whose red differs. A cleared screen would give 0; the picture has
    // 270 * 480 = 129600 pixels, of which over 1000 must differ from the one before.
    for (int i = 1; i < w * h; ++i) distinct += pixels[i * 4] != pixels[(i - 1) * 4];
    EXPECT_GT(distinct, 1000) << "a picture, not a cleared screen";
    stbi_image_free(pixels);
    // The run advanced the shared clock, which the next test should find at its start.
    Time::Reset();
}

TEST_F(WindowTest, AHeadlessRunOpensNoWindow) {
    Options options;
    options.profile = _folder / "profile";
    options.content = wirecity::testing::ContentFolder();
    options.headless = true;
    options.frames = 3;
    Application app(options);
    // With a driver that does not exist, an attempt to open a window could not succeed unnoticed.
    SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    app.Run("demo/showcase");
    // Has to be put back by hand: SetUp leaves a driver that is already set alone, so later tests
    // would inherit the bad name.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_EQ(app.window(), nullptr);
    EXPECT_EQ(app.pipeline(), nullptr);
    Time::Reset();
}

// Each refused line must name the option at fault or the one that is missing: a screenshot without
// a frame count is answered with "--frames".
TEST(CommandLine, WindowAndScreenshotOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr: parses
    };
    // "10x10" is well formed and still refused, so the size itself is checked as well as the form.
    const Case cases[] = {
        {{"--windowed", "540x960", "--frames", "120", "--screenshot", "s.png", "--scene", "demo/showcase"}, nullptr},
        {{"--windowed", "540by960"}, "--windowed"},
        {{"--windowed", "10x10"}, "--windowed"},
        {{"--screenshot", "s.png"}, "--frames"},
        {{"--screenshot", "s.png", "--frames", "0"}, "--frames"},
        {{"--screenshot", "s.png", "--frames", "2", "--headless"}, "--headless"},
        {{"--scene"}, "--scene"},
        {{"--render-stats", "--headless"}, "--render-stats"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.args);
        if (!c.error) {
            ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<CommandLineError>(parsed).message;
            const Options& o = std::get<Options>(parsed);
            // These values belong to the one accepted case; another accepted case would need
            // expected values of its own.
            EXPECT_EQ(o.windowWidth, 540);
            EXPECT_EQ(o.windowHeight, 960);
            EXPECT_EQ(o.screenshot, "s.png");
            EXPECT_EQ(o.scene, "demo/showcase");
        } else {
            ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << c.args[0];
            EXPECT_NE(std::get<CommandLineError>(parsed).message.find(c.error), std::string::npos)
                << std::get<CommandLineError>(parsed).message;
        }
    }
}

}  // namespace
}  // namespace engine
