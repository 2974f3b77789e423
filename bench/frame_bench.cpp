// The cost of one frame of the showcase scene: the frame loop with its components, then drawing
// through the GL pipeline into an offscreen window (finished with glFinish, so the frame is whole),
// and the same frame headless, without drawing.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/app/frame_loop.h"
#include "engine/app/scene_manager.h"
#include "engine/app/screen.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/container.h"
#include "engine/scene/resources.h"

namespace {

// The window, the engine's screen and the render target all use this size, so they must stay
// equal.
constexpr int kWidth = 540, kHeight = 960;

struct Showcase {
    engine::Resources resources{std::string(WIRECITY_SOURCE_DIR) + "/content"};
    engine::Container container;
    engine::SceneManager scenes{resources, container};
    engine::FrameLoop loop{scenes};

    // Time and the random seed are reset before the scene loads, so both benchmarks begin from the
    // same state.
    Showcase() {
        engine::Time::Reset();
        engine::Random::Seed(1);
        engine::Screen::Set(kWidth, kHeight);
        scenes.LoadNow("demo/showcase");
    }
};

void Showcase(benchmark::State& state) {
    // The final 0 leaves a driver already set in the environment in place.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = engine::Window::Open("bench", kWidth, kHeight, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Created after the window, whose GL context it needs.
    auto pipeline = std::make_unique<engine::RenderPipeline>(std::string(WIRECITY_SOURCE_DIR) + "/content");
    {
        // The word struct is needed because the function of the same name hides the type. The
        // inner block ends the scene while the pipeline and the window are still alive.
        struct Showcase showcase;
        showcase.loop.render = [&](engine::Scene& scene) { pipeline->Render(scene, kWidth, kHeight); };
        for (int i = 0; i < 30; ++i) showcase.loop.Tick(1.0f / 60.0f);  // shaders compiled, atlas filled
        // Drains the GPU work of the warm-up, so the first timed frame doesn't pay for it.
        glFinish();
        for (auto _ : state) {
            showcase.loop.Tick(1.0f / 60.0f);
            glFinish();
        }
        const engine::RenderStats& stats = pipeline->stats();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["shadowDraws"] = stats.shadowCasters;
        state.counters["triangles"] = stats.triangles;
        state.counters["programBinds"] = stats.programBinds;
        state.counters["uniformCalls"] = stats.uniformCalls;
        state.counters["uploadedKB"] = double(stats.uploadedBytes) / 1024.0;
    }
    // Released while the window still exists, since freeing GL objects needs its context.
    pipeline.reset();
}

// No render callback is set and no window opened, so this is the cost of the components and the
// loop alone.
void ShowcaseHeadless(benchmark::State& state) {
    struct Showcase showcase;
    for (int i = 0; i < 30; ++i) showcase.loop.Tick(1.0f / 60.0f);
    for (auto _ : state) showcase.loop.Tick(1.0f / 60.0f);
}

}  // namespace

// Measured by wall clock, because time spent waiting in glFinish may not show as CPU time.
BENCHMARK(Showcase)->Name("Frame/Showcase")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShowcaseHeadless)->Name("Frame/ShowcaseHeadless")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
