/*
 * Builds the game's services on top of the engine's application. RunWirecity passes Compose to the
 * engine, which gets the trace, publisher services, haptics and autoplay set up from the
 * command-line options. The application owns the service objects, while the container and the
 * frame callbacks refer to them.
 */
#include "game/flow/events/composition_root.h"

#include "engine/app/application.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "game/flow/events/event_trace.h"
#include "game/flow/events/game_command_line.h"
#include "game/levels/autoplay.h"
#include "game/platform/haptics.h"
#include "game/platform/local_publisher_sdk.h"

namespace wirecity {

namespace {

// Closes the event trace however the run ends.
struct TraceSession {
    ~TraceSession() { EventTrace::Close(); }
};

void Compose(engine::Application& app) {
    const auto& options = app.options();
    // Opened first, because the audio hook below is installed only if tracing is active by then.
    if (!options.traceEvents.empty() && !EventTrace::Open(options.traceEvents)) {
        throw engine::LoadError(options.traceEvents.string(), "", "a trace file that can be written");
    }
    LocalPublisherSettings settings;
    if (!options.settings.empty()) {
        // A file that is not there is a wrong argument; one that reads but is broken leaves the
        // publisher services at their defaults, and the game plays on.
        std::error_code ec;
        // The error_code overload returns false instead of throwing, so a path that cannot be
        // examined ends in the same LoadError as a missing file.
        if (!std::filesystem::is_regular_file(options.settings, ec)) {
            throw engine::LoadError(options.settings.string(), "", "a readable settings file");
        }
        try {
            // When Read throws, the assignment never happens and settings keeps its defaults.
            settings = LocalPublisherSettings::Read(options.settings);
        } catch (const engine::LoadError& e) {
            engine::Log::Error(std::string("PublisherSdk: settings not used, nothing is ready: ") + e.what());
        }
    }
    auto& sdk = app.Own(std::make_unique<LocalPublisherSdk>(std::move(settings), app.profileFolder()));
    // One object under two types: users can ask for the interface or for the local implementation.
    app.container().Register<PublisherSdk>(sdk);
    app.container().Register<LocalPublisherSdk>(sdk);
    app.onFrame.push_back([&sdk](float seconds) { sdk.Tick(seconds); });
    auto& haptics = app.Own(std::make_unique<SdlHaptics>());
    // A headless run still registers the haptics object, just without opening it.
    if (!options.headless) haptics.Open();
    app.container().Register<Haptics>(haptics);
    if (EventTrace::active()) {
        app.audio().onPlay = [](const engine::AudioClip& clip, engine::AudioBus bus, float volume, bool loop) {
            EventTrace::Record("AudioSystem.Play", {TraceText(clip), TraceText(bus), TraceText(volume), TraceText(loop)});
        };
    }
    const GameOptions game = GameOptions::From(options);
    if (game.autoplay || game.stages) {
        // The scene is looked up at each call, since the current one changes during a run.
        auto& autoplay = app.Own(std::make_unique<Autoplay>(
            game.autoplay, game.stages, [&app](int status) { app.Quit(status); }, [&app] { return app.scenes().current(); }));
        app.onFrame.push_back([&autoplay](float seconds) { autoplay.Tick(seconds); });
    }
}

}  // namespace

int RunWirecity(int argc, char** argv) {
    // Declared before the call, so it is destroyed after RunApplication returns and events raised
    // inside can still be recorded.
    TraceSession trace;
    return engine::RunApplication(argc, argv, Compose, "Loader", GameOptions::Declared());
}

}  // namespace wirecity
