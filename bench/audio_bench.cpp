// How long our synthesiser takes to render clips, which happens while content loads, and how
// long mixing the music with a burst of effects takes against the audio it makes.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/resources.h"

namespace {

engine::Resources& Content() {
    static engine::Resources resources(std::string(WIRECITY_SOURCE_DIR) + "/content");
    return resources;
}

void RenderClip(benchmark::State& state, const char* path) {
    const engine::SynthRecipe recipe = Content().Load<engine::AudioClip>(path).recipe;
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

// One buffer of the device the engine opens (1024 stereo frames of 16 bits), filled the way the
// mixer fills it: each playing sound is added in at its channel's volume. The theme plays with
// eight effects over it, each read from where it has got to.
void MixThemeAndEightClips(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AudioSystem system;
    if (!system.Open()) {
        state.SkipWithError("no dummy audio driver");
        return;
    }
    const char* paths[] = {"audio/theme",          "audio/cable_connected", "audio/cable_disconnected",
                           "audio/power_box_turned_on", "audio/segment_finished", "audio/stage_success",
                           "audio/tap_positive",   "audio/neon_particles",  "audio/cable_damaged"};
    std::vector<Mix_Chunk*> chunks;
    for (const char* path : paths) {
        const std::vector<unsigned char> wav = Content().Load<engine::AudioClip>(path).ToWav();
        chunks.push_back(Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1));
        if (!chunks.back()) {
            state.SkipWithError(Mix_GetError());
            return;
        }
    }
    constexpr int kFrames = 1024;
    constexpr Uint32 kBytes = kFrames * 2 * sizeof(Sint16);
    std::vector<Uint8> buffer(kBytes);
    std::vector<Uint32> at(chunks.size(), 0);
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_memset(buffer.data(), 0, kBytes);
        for (size_t c = 0; c < chunks.size(); ++c) {
            const Mix_Chunk& chunk = *chunks[c];
            Uint32 done = 0;
            while (done < kBytes) {  // short clips loop here, so every buffer mixes nine sounds
                const Uint32 take = std::min(kBytes - done, chunk.alen - at[c]);
                SDL_MixAudioFormat(buffer.data() + done, chunk.abuf + at[c], AUDIO_S16SYS, take, MIX_MAX_VOLUME * 3 / 4);
                done += take;
                at[c] = (at[c] + take) % chunk.alen;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    const std::chrono::duration<double> mixing = std::chrono::steady_clock::now() - began;
    for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
    const double bufferSeconds = static_cast<double>(kFrames) / engine::Synthesiser::kSampleRate;
    state.counters["buffer_ms"] = bufferSeconds * 1000.0;
    // Seconds of mixing per second of sound; the device needs it well below 1.
    state.counters["real_time_ratio"] = mixing.count() / (static_cast<double>(state.iterations()) * bufferSeconds);
}

BENCHMARK(MixThemeAndEightClips)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
