#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/device.h"
#include "engine/app/frame_loop.h"
#include "engine/app/scene_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/memory_store.h"
#include "tests/support/fake_publisher_sdk.h"

namespace engine {
class Camera;
}

namespace wirecity::testing {

// A frame of 1/64 s: exact in binary, so the timing edges a test aims at fall on a frame.
inline constexpr float kFrame = 1.0f / 64.0f;

// Folder of the game's content, and of the tests' small hand-made templates.
std::filesystem::path ContentFolder();
std::filesystem::path FixturesFolder();

// A device whose answers a test sets; it records the addresses it is asked to open.
class TestDevice final : public engine::Device {
public:
    std::string language;
    std::vector<std::string> openedUrls;
    bool hasBrowser = true;  // false: every address fails to open

    std::string Language() const override { return language; }
    bool OpenUrl(std::string_view url) override {
        openedUrls.emplace_back(url);
        return hasBrowser;
    }
};

// A headless game for one test: resources, an application container with the in-memory store,
// the fake publisher SDK, a closed audio system and the scene manager, one scene and the frame
// loop with a fixed frame time. Time is reset and the random numbers seeded; events raised go through the real loop.
class TestScene {
public:
    explicit TestScene(std::filesystem::path content = ContentFolder(), float frameTime = 1.0f / 60.0f);
    ~TestScene();

    engine::Scene& scene() { return *_scenes.current(); }
    engine::Resources& resources() { return _resources; }
    engine::Container& appContainer() { return _appContainer; }
    engine::SceneManager& scenes() { return _scenes; }
    engine::MemoryStore& store() { return _store; }
    // The device the game sees: by default one that tells no language and opens nothing.
    TestDevice& device() { return _device; }
    FakePublisherSdk& sdk() { return _sdk; }
    // Closed, so sources play in silence; a test may open it on SDL's dummy driver.
    engine::AudioSystem& audio() { return _audio; }

    // A new top-level node carrying one new component, woken at once.
    template <class T>
    T& Spawn(const std::string& nodeName) {
        return scene().CreateNode(nodeName).AddComponent<T>();
    }
    // The same, with the component's authored fields set by setup before it wakes.
    template <class T, class Setup>
    T& Spawn(const std::string& nodeName, Setup&& setup) {
        return scene().CreateNode(nodeName).AddComponent<T>(std::forward<Setup>(setup));
    }
    engine::Node& Instantiate(const std::string& templatePath, engine::Node* parent = nullptr) {
        return scene().Instantiate(templatePath, parent);
    }

    // Loads the main scene on a window of this size: the screen the interface lays out on (the
    // scene starts from the reference one) and the aspect of the camera at cameraPath.
    engine::Camera& LoadMainOnScreen(int width, int height, std::string_view cameraPath = "Main/MainCamera");

    // A finger's tap on the node, pressed and lifted in one frame, through the input queue and
    // the interface's touch routing, then that many frames; a node not on screen fails the test.
    void TapNode(const engine::Node& node, int frames = 2);
    // The key pressed and released in one frame, then two frames.
    void PressKey(int key);

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    float frameTime() const { return _frameTime; }

private:
    static inline int _alive = 0;
    engine::Resources _resources;
    engine::MemoryStore _store;
    FakePublisherSdk _sdk;
    TestDevice _device;
    engine::AudioSystem _audio;
    engine::Container _appContainer;
    engine::SceneManager _scenes;
    engine::FrameLoop _loop;
    float _frameTime;
};

}  // namespace wirecity::testing
