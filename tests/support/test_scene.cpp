/*
 * Sets up a game without a window and drives it frame by frame from a test. The constructor resets
 * the engine's static state and registers the services before it creates the first scene. Input
 * helpers queue a touch or key and then step the loop, which is when the game gets to handle it.
 * The destructor ends the scene and, once no other TestScene is alive, checks for leftover static
 * event handlers.
 */
#include "tests/support/test_scene.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/app/script.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/flow/events/static_events.h"

namespace wirecity::testing {

std::filesystem::path ContentFolder() { return std::filesystem::path(WIRECITY_SOURCE_DIR) / "content"; }
std::filesystem::path FixturesFolder() { return std::filesystem::path(WIRECITY_SOURCE_DIR) / "tests/fixtures"; }

// Members are built in the order the class declares them, so the container exists before the scene
// manager that receives it, and the manager before the loop.
TestScene::TestScene(std::filesystem::path content, float frameTime)
    : _resources(std::move(content)), _scenes(_resources, _appContainer), _loop(_scenes), _frameTime(frameTime) {
    engine::Time::Reset();
    engine::Random::Seed(1);
    _appContainer.Register<engine::KeyValueStore>(_store);
    _appContainer.Register<PublisherSdk>(_sdk);
    _appContainer.Register<engine::SceneManager>(_scenes);
    _appContainer.Register<engine::Device>(_device);
    _appContainer.Register<engine::AudioSystem>(_audio);
    engine::Input::Reset();
    engine::Screen::Reset();
    // scene() dereferences the current scene, so one must exist before a test can spawn anything.
    _scenes.CreateEmpty("Test");
    ++_alive;
}

TestScene::~TestScene() {
    // Ends the scene's components while the test still runs, so a subscription that outlives
    // its component fails the test here instead of crashing a later one. Another scene of the
    // same test may still be playing; the last one to go checks.
    _scenes.CreateEmpty("TornDown");
    if (--_alive > 0) return;
    for (const std::string& held : StaticEvents::StillSubscribed()) {
        ADD_FAILURE() << "a static event still holds a handler after the scene is gone: " << held;
    }
}

engine::Camera& TestScene::LoadMainOnScreen(int width, int height, std::string_view cameraPath) {
    // The size is set before loading, so whatever reads the screen while Main loads finds this one
    // and not the reset value.
    engine::Screen::Set(width, height);
    _scenes.LoadNow("Main");
    engine::Node* eye = scene().Find(cameraPath);
    if (!eye || !eye->GetComponent<engine::Camera>()) throw std::runtime_error("no camera at " + std::string(cameraPath));
    engine::Camera& camera = *eye->GetComponent<engine::Camera>();
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would
    // give 1.
    camera.SetAspect(float(width) / float(height));
    return camera;
}

void TestScene::TapNode(const engine::Node& node, int frames) {
    engine::Vec2 at{0.0f};
    if (!engine::ScreenPositionOf(node, at)) {
        ADD_FAILURE() << node.Path() << " is not on screen";
        // No input is queued and no frame runs, but the test itself carries on after the recorded
        // failure.
        return;
    }
    engine::Input::InjectPointer(engine::PointerPhase::Began, at);
    engine::Input::InjectPointer(engine::PointerPhase::Ended, at);
    Step(frames);
}

void TestScene::PressKey(int key) {
    engine::Input::InjectKey(key, true);
    engine::Input::InjectKey(key, false);
    Step(2);
}

void TestScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) _loop.Tick(_frameTime);
}

void TestScene::StepSeconds(float seconds) {
    // Rounding absorbs float error in the division: half a second at 1/60 s is 30 frames even if
    // the quotient lands just under 30. Less than half a frame runs none.
    Step(int(std::lround(seconds / _frameTime)));
}

}  // namespace wirecity::testing
