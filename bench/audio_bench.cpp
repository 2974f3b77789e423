// How long our synthesiser takes to render clips, which happens while content loads.
#include <benchmark/benchmark.h>

#include "engine/audio/audio_clip.h"
#include "engine/scene/resources.h"

namespace {

engine::SynthRecipe RecipeOf(const char* path) {
    engine::Resources resources(std::string(WIRECITY_SOURCE_DIR) + "/content");
    return resources.Load<engine::AudioClip>(path).recipe;
}

void RenderClip(benchmark::State& state, const char* path) {
    const engine::SynthRecipe recipe = RecipeOf(path);
    size_t samples = 0;
    for (auto _ : state) {
        auto rendered = engine::Synthesiser::Render(recipe);
        samples = rendered.size();
        benchmark::DoNotOptimize(rendered.data());
    }
    state.counters["audio_seconds"] = static_cast<double>(samples) / engine::Synthesiser::kSampleRate;
}

BENCHMARK_CAPTURE(RenderClip, theme, "audio/theme")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderClip, stage_success, "audio/stage_success")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderClip, tap_positive, "audio/tap_positive")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
