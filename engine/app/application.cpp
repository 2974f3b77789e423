#include "engine/app/application.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/load_error.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/sqlite_store.h"

namespace engine {

namespace {

std::filesystem::path ContentFolderOf(const Options& options) {
    if (!options.content.empty()) return options.content;
    return WIRECITY_DEFAULT_CONTENT;
}

std::filesystem::path ProfileFolderOf(const Options& options) {
    return options.profile.empty() ? DefaultProfileFolder() : options.profile;
}

std::unique_ptr<KeyValueStore> OpenStore(const std::filesystem::path& profile) {
    std::string error;
    if (auto store = SqliteStore::Open(profile, error)) return store;
    // The file is left as it is; this run plays on without saving rather than not at all.
    Log::Error(error + "; progress of this run is not saved");
    return std::make_unique<MemoryStore>();
}

}  // namespace

Application::Application(Options options)
    : _options(std::move(options)),
      _profile(ProfileFolderOf(_options)),
      _resources(ContentFolderOf(_options)),
      _scenes(_resources, _container),
      _loop(_scenes) {
    std::error_code ec;
    std::filesystem::create_directories(_profile, ec);
    if (!Log::OpenFile(_profile / "log.txt")) {
        Log::Warning("Cannot write the log file " + (_profile / "log.txt").string());
    }
    Log::Info("wirecity " + std::string(WIRECITY_VERSION) + ", profile " + _profile.string());
    if (_options.seed) Random::Seed(*_options.seed);
    else Random::SeedFromDevice();
    if (!std::filesystem::is_directory(_resources.root())) {
        throw LoadError(_resources.root().string(), "", "a content folder");
    }
    _store = OpenStore(_profile);
    Time::Reset();
    _container.Register<KeyValueStore>(*_store);
    _container.Register<SceneManager>(_scenes);
    _container.Register<Application>(*this);
    _container.Register<Device>(_device);
    _container.Register<AudioSystem>(_audio);
    if (!_options.headless) _audio.Open();
}

Application::~Application() {
    _scenes.CreateEmpty("Ended");  // scene components end before the services they use
    _owned.clear();
    Log::CloseFile();
}

void Application::Frame(float seconds) {
    for (auto& hook : onFrame) hook(seconds);
    _loop.Tick(seconds);
}

void Application::Run(const std::string& firstScene) {
    _scenes.LoadNow(firstScene);
    if (_options.headless) RunHeadless();
    else RunRealTime();
}

void Application::RunHeadless() {
    const int frames = _options.frames.value_or(-1);
    for (int i = 0; (frames < 0 || i < frames) && !_quit; ++i) Frame(_options.dt);
}

void Application::RunRealTime() {
    // Until a window exists the game runs at its target rate without one.
    using Clock = std::chrono::steady_clock;
    const int frames = _options.frames.value_or(-1);
    auto last = Clock::now();
    for (int i = 0; (frames < 0 || i < frames) && !_quit; ++i) {
        const auto now = Clock::now();
        const float seconds = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        Frame(i == 0 ? 1.0f / static_cast<float>(Time::targetFrameRate) : seconds);
        const auto frameEnd = last + std::chrono::duration<float>(1.0f / static_cast<float>(Time::targetFrameRate));
        std::this_thread::sleep_until(frameEnd);
    }
}

int RunApplication(int argc, char** argv, const std::function<void(Application&)>& compose,
                   const std::string& firstScene) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ParseCommandLine(args);
    if (auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::cerr << "wirecity: " << error->message << "\n" << "Try 'wirecity --help'.\n";
        return 2;
    }
    Options options = std::get<Options>(std::move(parsed));
    if (options.help) {
        std::cout << CommandLineHelp();
        return 0;
    }
    if (options.version) {
        std::cout << "wirecity " << WIRECITY_VERSION << "\n";
        return 0;
    }
    try {
        const std::string scene = options.scene.empty() ? firstScene : options.scene;
        Application app(std::move(options));
        compose(app);
        app.Run(scene);
    } catch (const LoadError& e) {
        Log::Error(std::string("Content does not load: ") + e.what());
        return 2;
    }
    return 0;
}

}  // namespace engine
