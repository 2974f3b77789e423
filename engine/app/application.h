#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/device.h"
#include "engine/app/frame_loop.h"
#include "engine/app/profile_lock.h"
#include "engine/app/scene_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/render/render_stats.h"
#include "engine/scene/container.h"
#include "engine/scene/resources.h"
#include "engine/storage/key_value_store.h"

namespace engine {

class ScriptRunner;

class RenderPipeline;
class Window;

// One run of the game: the profile folder and its log and store, the content, the application
// container, the scenes and the frame loop, driven headless or in a window.
class Application {
public:
    // Prepares the profile (its lock, log.txt, profile.db), the seed and the content folder;
    // throws ProfileInUseError when another game plays on the profile.
    explicit Application(Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const Options& options() const { return _options; }
    const std::filesystem::path& profileFolder() const { return _profile; }
    Container& container() { return _container; }
    KeyValueStore& store() { return *_store; }
    Resources& resources() { return _resources; }
    AudioSystem& audio() { return _audio; }
    SceneManager& scenes() { return _scenes; }
    FrameLoop& loop() { return _loop; }
    // The window and its pipeline while a real-time run plays; nullptr headless.
    Window* window() const { return _window.get(); }
    RenderPipeline* pipeline() const { return _pipeline.get(); }

    // Keeps a service alive as long as the application.
    template <class T>
    T& Own(std::unique_ptr<T> service) {
        T& ref = *service;
        _owned.push_back(std::shared_ptr<void>(std::move(service)));
        return ref;
    }

    // Called at the start of every frame with the unscaled frame time (services' timers).
    std::vector<std::function<void(float)>> onFrame;

    // Loads the first scene and plays until --frames run out, Quit() or the window closes;
    // throws LoadError for content, WindowError when no window opens.
    void Run(const std::string& firstScene);
    // Ends the run after this frame; RunApplication then exits with exitStatus.
    void Quit(int exitStatus = 0) {
        _quit = true;
        _exitStatus = exitStatus;
    }
    int exitStatus() const { return _exitStatus; }
    bool quitRequested() const { return _quit; }
    // Writes a PNG of the next frame drawn; false in a run without a window.
    bool RequestScreenshot(std::filesystem::path file);
    // Whether --screenshot was written after the last frame.
    bool screenshotWritten() const { return _screenshotWritten; }

private:
    void Frame(float seconds);
    void RunHeadless();
    void RunRealTime();
    void RenderFrame(Scene& scene);

    Options _options;
    std::filesystem::path _profile;
    std::unique_ptr<ProfileLock> _lock;
    std::unique_ptr<KeyValueStore> _store;
    Device _device;
    Resources _resources;
    AudioSystem _audio;  // outlives the scenes, whose sources stop on destruction
    Container _container;
    SceneManager _scenes;
    FrameLoop _loop;
    std::vector<std::shared_ptr<void>> _owned;
    bool _quit = false;
    int _exitStatus = 0;
    std::unique_ptr<Window> _window;
    std::unique_ptr<RenderPipeline> _pipeline;
    RenderStatsLog _renderStats;  // with --render-stats
    int _framesRun = 0;
    std::vector<std::filesystem::path> _screenshotRequests;
    std::unique_ptr<ScriptRunner> _script;
    bool _screenshotWritten = false;
};

// The whole program: parses the command line, answers --help and --version, lets compose add
// the game's services, runs the first scene. programOptions are read besides the engine's own.
// Exit status 0, or 2 with the reason on standard error for bad arguments or content that does
// not load.
int RunApplication(int argc, char** argv, const std::function<void(Application&)>& compose,
                   const std::string& firstScene, std::span<const CommandLineOption> programOptions = {});

}  // namespace engine
