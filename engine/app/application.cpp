/*
 * Takes the game from its command line to an exit status. RunApplication parses the options,
 * builds the Application with its services, lets the caller add its own, and then runs the first
 * scene. The headless and the windowed loop both step through Frame; with a window, the frame loop
 * calls back from there to poll input and to draw. Setting _quit ends either loop before its next
 * frame. Faults in content, profile or window travel as exceptions to RunApplication, which turns
 * them into messages and exit codes.
 */
#include "engine/app/application.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <iostream>
#include <system_error>
#include <thread>

#include <SDL.h>

#include "engine/app/loaded_libraries.h"
#include "engine/app/screen.h"
#include "engine/app/script.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/load_error.h"
#include "engine/input/input.h"
#include "engine/render/render_pipeline.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/sqlite_store.h"

namespace engine {

namespace {

// Returns false and leaves text untouched when the path is not a regular file or does not open. An
// empty file is a success with empty text.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text) {
    // A folder opens as a stream that reads nothing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

std::filesystem::path ContentFolderOf(const Options& options) {
    if (!options.content.empty()) return options.content;
    return WIRECITY_DEFAULT_CONTENT;
}

std::filesystem::path ProfileFolderOf(const Options& options) {
    return options.profile.empty() ? DefaultProfileFolder() : options.profile;
}

// The caller gets a store in every case: the database, a memory copy of what could be read from
// it, or a memory store without that progress. Only the first one saves.
std::unique_ptr<KeyValueStore> OpenStore(const std::filesystem::path& profile) {
    std::string error;
    if (auto store = SqliteStore::Open(profile, error)) return store;
    // The file is left as it is; this run plays on from what it holds, without saving, rather
    // than not at all.
    auto memory = std::make_unique<MemoryStore>();
    std::string readError;
    if (SqliteStore::ReadInto(profile, *memory, readError)) {
        Log::Error(error + "; playing on from the progress saved there, but progress of this run is not saved");
    } else {
        Log::Error(error + "; progress of this run is not saved");
    }
    return memory;
}

}  // namespace

// The parameter is moved into _options first, so the members after it read _options and not the
// emptied parameter.
Application::Application(Options options)
    : _options(std::move(options)),
      _profile(ProfileFolderOf(_options)),
      _resources(ContentFolderOf(_options)),
      _scenes(_resources, _container),
      _loop(_scenes) {
    std::error_code ec;
    // A failure here does not throw; the steps below meet the unusable folder themselves.
    std::filesystem::create_directories(_profile, ec);
    // Before the log: the game that holds the profile owns its log.txt too.
    _lock = std::make_unique<ProfileLock>(_profile);
    if (!Log::OpenFile(_profile / "log.txt")) {
        Log::Warning("Cannot write the log file " + (_profile / "log.txt").string());
    }
    Log::Info("wirecity " + std::string(WIRECITY_VERSION) + ", profile " + _profile.string());
    // Seeded before any scene loads, so random draws made while loading repeat too under a given
    // seed.
    if (_options.seed) Random::Seed(*_options.seed);
    else Random::SeedFromDevice();
    if (std::error_code error; !std::filesystem::is_directory(_resources.root(), error)) {
        throw LoadError(_resources.root().string(), "", "a content folder");
    }
    _store = OpenStore(_profile);
    Time::Reset();
    // Registered under its interface, so a lookup does not depend on which kind of store OpenStore
    // chose.
    _container.Register<KeyValueStore>(*_store);
    _container.Register<SceneManager>(_scenes);
    _container.Register<Application>(*this);
    _container.Register<Device>(_device);
    _container.Register<AudioSystem>(_audio);
    // A headless run opens no audio, yet the system is registered above, so components find it
    // either way.
    if (!_options.headless) _audio.Open();
}

// The order matters: the scene goes first, then the owned services, then the pipeline and its
// window. The store and the profile lock are members that outlive this body, so the log is closed
// while the profile is still held.
Application::~Application() {
    _scenes.CreateEmpty("Ended");  // scene components end before the services they use
    _owned.clear();
    _pipeline.reset();  // while its GL context lives
    _window.reset();
    Log::CloseFile();
}

// The script and the hooks run before the loop, so what they change or request takes effect in
// this same frame.
void Application::Frame(float seconds) {
    if (_script) _script->Tick(seconds);
    for (auto& hook : onFrame) hook(seconds);
    _loop.Tick(seconds);
    // Counted last: while RenderFrame runs inside the tick above, _framesRun still holds the
    // number of finished frames, hence its + 1.
    ++_framesRun;
}

// Only queues the file; the next RenderFrame writes it. True means accepted, not written, and a
// failed write shows only in the log.
bool Application::RequestScreenshot(std::filesystem::path file) {
    if (_options.headless) return false;
    _screenshotRequests.push_back(std::move(file));
    return true;
}

void Application::Run(const std::string& firstScene) {
    if (!_options.script.empty()) {
        std::string text;
        if (!ReadWholeFile(_options.script, text)) throw LoadError(_options.script.string(), "", "a script file that can be read");
        auto commands = ParseScript(text, _options.script.string());
        // Refused before the first scene loads, rather than when the run reaches the command,
        // since a headless run draws no picture.
        if (_options.headless) {
            for (const ScriptCommand& c : commands) {
                if (c.kind == ScriptCommand::Kind::Screenshot) {
                    throw LoadError(_options.script.string(), std::string("line ").append(std::to_string(c.line)),
                                    "a window to take a screenshot of; drop --headless");
                }
            }
        }
        _script = std::make_unique<ScriptRunner>(*this, std::move(commands), _options.script.string());
    }
    _scenes.LoadNow(firstScene);
    if (_options.headless) RunHeadless();
    else RunRealTime();
}

// Without a frame count the limit is -1 and only _quit ends the run. Each frame advances by
// exactly dt with no clock or sleep: 460 frames of 1/64 s are 7.1875 s of game time, however long
// they take.
void Application::RunHeadless() {
    const int frames = _options.frames.value_or(-1);
    for (int i = 0; (frames < 0 || i < frames) && !_quit; ++i) Frame(_options.dt);
}

void Application::RenderFrame(Scene& scene) {
    const int width = _window->width(), height = _window->height();
    _pipeline->Render(scene, width, height);
    if (_options.renderStats) _renderStats.Add(_pipeline->stats());
    // The picture is read before it is shown: after the swap the back buffer is undefined.
    const bool lastFrame = _options.frames && _framesRun + 1 == *_options.frames;
    for (const auto& file : _screenshotRequests) {
        if (WritePng(file, width, height, _pipeline->ReadPixels(width, height))) Log::Info("Screenshot " + file.string());
        else Log::Error("Cannot write the screenshot " + file.string());
    }
    // Requests that failed to write are dropped as well, so they are not tried again on the next
    // frame.
    _screenshotRequests.clear();
    // With --frames 10 this holds in the tenth frame, where _framesRun is 9. Without a frame count
    // no frame is the last one, and a run that quits early does not get here either.
    if (lastFrame && !_options.screenshot.empty()) {
        _screenshotWritten = WritePng(_options.screenshot, width, height, _pipeline->ReadPixels(width, height));
        if (_screenshotWritten) Log::Info("Screenshot " + _options.screenshot.string());
        else Log::Error("Cannot write the screenshot " + _options.screenshot.string());
    }
}

// The window comes first because the pipeline needs its GL context. The callbacks are set only
// once both exist, as they use them without checking.
void Application::RunRealTime() {
    std::string error;
    _window = Window::Open("wirecity", _options.windowWidth, _options.windowHeight, error);
    if (!_window) throw WindowError(error);
    _pipeline = std::make_unique<RenderPipeline>(_resources.root());
#ifdef WIRECITY_SANITIZE
    // The leak checker then names the driver's frames at exit and skips them by library.
    PinLoadedLibraries();
#endif
    // Every shader is compiled before the first frame: one that does not is a load fault like
    // any other, not a blank screen. The compiler's own words are in the log.
    if (std::error_code missing; std::filesystem::is_directory(_resources.root() / "shaders", missing)) {
        const std::vector<std::string> failures = _pipeline->CompileAllShaders();
        if (!failures.empty()) {
            const std::string& first = failures.front();
            // Cuts the failure text at the first separator to get the file name: "glow#blur" gives
            // "glow", reported as shaders/glow.glsl. Text with no separator is kept whole.
            const std::string name = first.substr(0, first.find_first_of("|#:"));
            throw LoadError("shaders/" + name + ".glsl", "", "GLSL that compiles (" + first + ", see the log)");
        }
    }
    Input::OpenSensors();
    Screen::Set(_window->width(), _window->height());
    _loop.pollInput = [this] {
        _window->PollEvents([](const SDL_Event& e) {
            // Pointer positions after a resize count from the new bottom edge.
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Screen::Set(e.window.data1, e.window.data2);
            }
            Input::HandleEvent(e);
        });
        // The frame under way still finishes; the loop tests _quit before starting another.
        if (_window->closeRequested()) _quit = true;
        Screen::Set(_window->width(), _window->height());
    };
    _loop.render = [this](Scene& scene) { RenderFrame(scene); };

    using Clock = std::chrono::steady_clock;
    const int frames = _options.frames.value_or(-1);
    // Read once, so a later change of targetFrameRate does not alter this run's pace. At 60 it is
    // about 16.7 ms, counted from the start of the frame, so 10 ms of work leaves about 6.7 ms to
    // sleep.
    const auto targetFrame = std::chrono::duration<float>(1.0f / static_cast<float>(Time::targetFrameRate));
    auto last = Clock::now();
    // A run that takes a screenshot steps by --dt as fast as it can, so the picture of frame N
    // is the same on every machine (with --seed).
    const bool fixedStep = !_options.screenshot.empty();
    for (int i = 0; (frames < 0 || i < frames) && !_quit; ++i) {
        const auto now = Clock::now();
        // Capped so that a stall does not become one huge step: after 2 s without a frame the game
        // advances 0.1 s.
        const float seconds = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        // The first frame has no earlier one to measure from and would get nearly zero, so it
        // takes the target length.
        Frame(fixedStep ? _options.dt : i == 0 ? targetFrame.count() : seconds);
        _window->Present();
        // Swapping waits for the display where it can; where it cannot (offscreen) this keeps the rate.
        if (!fixedStep) std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(targetFrame));
    }
    // Both callbacks rely on the window or the pipeline, so they are taken off the loop before a
    // tick outside this run could call them.
    _loop.pollInput = nullptr;
    _loop.render = nullptr;
    Input::CloseSensors();
    if (_options.renderStats) std::cout << _renderStats.Report() << std::endl;
}

// Returns 2 for a bad command line, content that does not load or a profile in use, and 1 for a
// missing window or an unwritten screenshot. Otherwise the application's own status is returned, 0
// by default here.
int RunApplication(int argc, char** argv, const std::function<void(Application&)>& compose,
                   const std::string& firstScene, std::span<const CommandLineOption> programOptions) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ParseCommandLine(args, programOptions);
    if (auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::cerr << "wirecity: " << error->message << "\n" << "Try 'wirecity --help'.\n";
        return 2;
    }
    Options options = std::get<Options>(std::move(parsed));
    if (options.help) {
        std::cout << CommandLineHelp(programOptions);
        return 0;
    }
    if (options.version) {
        std::cout << "wirecity " << WIRECITY_VERSION << "\n";
        return 0;
    }
    try {
        const std::string scene = options.scene.empty() ? firstScene : options.scene;
        // Copied, like the scene name, because the options are moved into the Application on the
        // next line.
        const std::filesystem::path screenshot = options.screenshot;
        Application app(std::move(options));
        // The services are registered by now and no scene is loaded yet, so what compose adds is
        // in place for the first scene's components.
        compose(app);
        app.Run(scene);
        if (!screenshot.empty() && !app.screenshotWritten()) {
            std::cerr << "wirecity: the screenshot " << screenshot.string() << " was not written\n";
            return 1;
        }
        if (app.exitStatus() != 0) return app.exitStatus();
    } catch (const LoadError& e) {
        Log::Error(std::string("Content does not load: ") + e.what());
        return 2;
    } catch (const ProfileInUseError& e) {
        // The lock is taken before the log file is opened, so this message goes straight to the
        // error stream.
        std::cerr << "wirecity: " << e.what() << "\n";
        return 2;
    } catch (const WindowError& e) {
        Log::Error(std::string("No window: ") + e.what() + " (--headless runs without one)");
        return 1;
    }
    return 0;
}

}  // namespace engine
