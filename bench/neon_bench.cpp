// A frame of the main scene at phone size, drawn through the GL pipeline into an offscreen window:
// while a board is played (with the camera's glow and without it), and in front of the lit sign
// after a win. The counters are the renderer's own count of the last frame: draw calls,
// triangles, and the state changes (program and texture binds, uniform calls).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/app/device.h"
#include "engine/app/frame_loop.h"
#include "engine/app/scene_manager.h"
#include "engine/app/screen.h"
#include "engine/app/window.h"
#include "engine/audio/audio_system.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/storage/memory_store.h"
#include "game/levels/autoplay.h"
#include "game/platform/local_publisher_sdk.h"
#include "game/presentation/bloom_effect.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr float kFrame = 1.0f / 60.0f;

struct MainScene {
    engine::Resources resources{std::string(WIRECITY_SOURCE_DIR) + "/content"};
    engine::MemoryStore store;
    engine::Device device;
    engine::AudioSystem audio;
    wirecity::LocalPublisherSdk sdk{{}, std::filesystem::temp_directory_path()};
    engine::Container container;
    engine::SceneManager scenes{resources, container};
    engine::FrameLoop loop{scenes};

    MainScene() {
        engine::Time::Reset();
        engine::Random::Seed(1);
        engine::Input::Reset();
        engine::Screen::Set(kWidth, kHeight);
        container.Register<engine::KeyValueStore>(store);
        container.Register<wirecity::PublisherSdk>(sdk);
        container.Register<engine::SceneManager>(scenes);
        container.Register<engine::Device>(device);
        container.Register<engine::AudioSystem>(audio);
        scenes.LoadNow("Main");
    }
};

// Frames of the main scene; with won, the first stage is played and the sign shown first.
void MainFrame(benchmark::State& state, bool won, bool bloom) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = engine::Window::Open("bench", kWidth, kHeight, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto pipeline = std::make_unique<engine::RenderPipeline>(std::string(WIRECITY_SOURCE_DIR) + "/content");
    {
        MainScene main;
        if (!bloom) {
            if (auto* camera = engine::Camera::Main(*main.scenes.current())) {
                if (auto* effect = camera->node().GetComponent<wirecity::BloomEffect>()) effect->SetEnabled(false);
            }
        }
        if (won) {
            wirecity::Autoplay autoplay(true, std::nullopt, [](int) {}, [&] { return main.scenes.current(); });
            for (int i = 0; i < 60 * 20 && autoplay.stagesWon() == 0; ++i) {
                autoplay.Tick(kFrame);
                main.loop.Tick(kFrame);
            }
            if (autoplay.stagesWon() == 0) {
                state.SkipWithError("the first stage was not won");
                return;
            }
            for (int i = 0; i < 60 * 8; ++i) main.loop.Tick(kFrame);  // the camera before the lit sign
        } else {
            for (int i = 0; i < 60; ++i) main.loop.Tick(kFrame);
        }
        // Drawn from here on: the playing before is only the way to the frame measured.
        main.loop.render = [&](engine::Scene& scene) { pipeline->Render(scene, kWidth, kHeight); };
        for (int i = 0; i < 5; ++i) main.loop.Tick(kFrame);  // shaders compiled, meshes sent
        glFinish();
        for (auto _ : state) {
            main.loop.Tick(kFrame);
            glFinish();
        }
        state.counters["drawCalls"] = pipeline->stats().drawCalls;
        state.counters["triangles"] = pipeline->stats().triangles;
        state.counters["programBinds"] = pipeline->stats().programBinds;
        state.counters["textureBinds"] = pipeline->stats().textureBinds;
        state.counters["uniformCalls"] = pipeline->stats().uniformCalls;
    }
    pipeline.reset();
}

}  // namespace

BENCHMARK_CAPTURE(MainFrame, Gameplay, false, true)->Name("Neon/GameplayFrameWithBloom")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MainFrame, GameplayNoBloom, false, false)->Name("Neon/GameplayFrameWithoutBloom")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MainFrame, Neon, true, true)->Name("Neon/NeonFrame")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
