// The frames that stall: the one that loads the main scene and the ones that spawn a stage's
// boards, each as a ratio against a steady frame of the same run (the median), in the real game
// drawn into an offscreen window at a fixed frame time. One run of stage 12 and the stages after
// it, by autoplay; ratios above 1 are what a phone would feel as a dropped frame.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/storage/sqlite_store.h"
#include "game/flow/segments_controller.h"
#include "game/levels/autoplay.h"
#include "game/platform/local_publisher_sdk.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace wirecity;

// Marks the frames in which the game spawned a stage's boards.
struct SpawnWatch {
    bool spawned = false;
    void OnSpawned(const std::vector<SegmentView*>&) { spawned = true; }
};

struct FrameTimes {
    std::vector<double> steady, spawn, mainLoad;
};

FrameTimes PlayStage12(int frames) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("wirecity-spawn-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::string error;
        auto store = engine::SqliteStore::Open(folder, error);
        if (store) store->SetInt("Stage", 11);
    }
    engine::Options options;
    options.profile = folder;
    options.content = std::string(WIRECITY_SOURCE_DIR) + "/content";
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.frames = frames;
    options.dt = 1.0f / 64.0f;
    options.seed = 1;
    options.autoplay = true;
    options.screenshot = folder / "last.png";  // steps by dt without waiting for the clock

    FrameTimes times;
    SpawnWatch watch;
    SegmentsController::SegmentsSpawned.Subscribe<&SpawnWatch::OnSpawned>(&watch);
    {
        engine::Application app(options);
        auto& sdk = app.Own(std::make_unique<LocalPublisherSdk>(LocalPublisherSettings{}, app.profileFolder()));
        app.container().Register<PublisherSdk>(sdk);
        auto& autoplay = app.Own(std::make_unique<Autoplay>(
            true, std::nullopt, [&app] { app.Quit(); }, [&app] { return app.scenes().current(); }));
        Clock::time_point last{};
        const engine::Scene* lastScene = nullptr;
        bool first = true;
        // A frame runs from one hook to the next: the game's logic, then drawing it.
        app.onFrame.push_back([&](float seconds) {
            const auto now = Clock::now();
            const engine::Scene* scene = app.scenes().current();
            if (!first) {
                const double ms = std::chrono::duration<double, std::milli>(now - last).count();
                if (scene != lastScene && lastScene) times.mainLoad.push_back(ms);
                else if (watch.spawned) times.spawn.push_back(ms);
                else times.steady.push_back(ms);
            }
            first = false;
            watch.spawned = false;
            lastScene = scene;
            sdk.Tick(seconds);
            autoplay.Tick(seconds);
            last = Clock::now();
        });
        app.Run("Loader");
    }
    SegmentsController::SegmentsSpawned.Unsubscribe<&SpawnWatch::OnSpawned>(&watch);
    engine::Time::Reset();
    std::filesystem::remove_all(folder);
    return times;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void StageSpawns(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (auto _ : state) {
        const FrameTimes times = PlayStage12(int(state.range(0)));
        if (times.steady.empty() || times.spawn.empty()) {
            state.SkipWithError("the run spawned no stage");
            return;
        }
        const double steady = Median(times.steady);
        const double spawn = *std::max_element(times.spawn.begin(), times.spawn.end());
        state.SetIterationTime(spawn / 1000.0);
        state.counters["steadyFrameMs"] = steady;
        state.counters["worstSpawnMs"] = spawn;
        state.counters["spawnRatio"] = spawn / steady;
        state.counters["meanSpawnRatio"] =
            (std::accumulate(times.spawn.begin(), times.spawn.end(), 0.0) / double(times.spawn.size())) / steady;
        state.counters["spawns"] = double(times.spawn.size());
        if (!times.mainLoad.empty()) {
            state.counters["mainLoadMs"] = times.mainLoad.front();
            state.counters["mainLoadRatio"] = times.mainLoad.front() / steady;
        }
    }
}

}  // namespace

BENCHMARK(StageSpawns)->Name("Frame/StageSpawns")->Arg(6000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
