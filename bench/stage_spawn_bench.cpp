// The work that can stall a frame: instancing a stage's boards and loading the main scene, each
// as a ratio against a steady frame of the same stage (the median of 300). The real game runs
// headless at a fixed frame time on stage 12, so the ratios are of the game's own work
// (building and instancing templates, waking their components, their first physics step)
// rather than of a software rasteriser's noise; what drawing adds to those frames (first
// compiles, first uploads) shows in --render-stats.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/storage/sqlite_store.h"
#include "game/platform/local_publisher_sdk.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace wirecity;

double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Measured {
    std::vector<double> steady, spawn, mainLoad;
};

// Stage 12 from a fresh profile: 300 steady frames, then the stage's two boards instanced aside
// and destroyed again, ten times, then the main scene loaded again, three times. A spawn or a
// load counts with the frame after it, where the new components start.
Measured Run() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wirecity-spawn-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        std::string error;
        auto store = engine::SqliteStore::Open(folder, error);
        if (store) store->SetInt("Stage", 11);
    }
    engine::Options options;
    options.profile = folder;
    options.content = std::string(WIRECITY_SOURCE_DIR) + "/content";
    options.headless = true;
    options.frames = 460;
    options.dt = 1.0f / 64.0f;
    options.seed = 1;

    Measured m;
    {
        engine::Application app(options);
        auto& sdk = app.Own(std::make_unique<LocalPublisherSdk>(LocalPublisherSettings{}, app.profileFolder()));
        app.container().Register<PublisherSdk>(sdk);
        int frame = 0;
        Clock::time_point last = Clock::now();
        double pending = -1.0;  // the work done before this frame, added to it
        std::vector<double>* into = nullptr;
        std::vector<engine::Node*> spawned;
        app.onFrame.push_back([&](float seconds) {
            const Clock::time_point now = Clock::now();
            const double previous = Ms(last, now);
            if (pending >= 0.0) {
                into->push_back(pending + previous);
                pending = -1.0;
            } else if (frame > 60 && frame <= 360) {
                m.steady.push_back(previous);
            }
            sdk.Tick(seconds);
            for (engine::Node* node : spawned) app.scenes().current()->Destroy(*node);
            spawned.clear();
            ++frame;
            if (frame > 360 && frame <= 400 && frame % 4 == 0) {
                engine::Scene& scene = *app.scenes().current();
                const Clock::time_point start = Clock::now();
                spawned.push_back(&scene.Instantiate("segments/stage12_a", nullptr, engine::Vec3(100, 0, 0)));
                spawned.push_back(&scene.Instantiate("segments/stage12_b", nullptr, engine::Vec3(130, 0, 0)));
                pending = Ms(start, Clock::now());
                into = &m.spawn;
            } else if (frame > 400 && frame % 20 == 0) {
                const Clock::time_point start = Clock::now();
                app.scenes().LoadNow("Main");
                pending = Ms(start, Clock::now());
                into = &m.mainLoad;
            }
            last = Clock::now();
        });
        app.Run("Main");
    }
    engine::Time::Reset();
    std::filesystem::remove_all(folder);
    return m;
}

void StageSpawnAndMainLoad(benchmark::State& state) {
    for (auto _ : state) {
        const Measured m = Run();
        if (m.steady.empty() || m.spawn.empty() || m.mainLoad.empty()) {
            state.SkipWithError("the run measured nothing");
            return;
        }
        const double steady = Median(m.steady);
        const double spawn = Median(m.spawn), load = Median(m.mainLoad);
        state.SetIterationTime(spawn / 1000.0);
        state.counters["steadyFrameMs"] = steady;
        state.counters["spawnMs"] = spawn;
        state.counters["spawnRatio"] = spawn / steady;
        state.counters["worstSpawnRatio"] = *std::max_element(m.spawn.begin(), m.spawn.end()) / steady;
        state.counters["mainLoadMs"] = load;
        state.counters["mainLoadRatio"] = load / steady;
    }
}

}  // namespace

BENCHMARK(StageSpawnAndMainLoad)->Name("Frame/Stage12SpawnAndMainLoad")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
