// A fixed step of a board with 8 long cables lying across 4 active laser beams, against the same
// board without lasers: the beams' trigger contacts come from the broadphase's pairs, so they
// must cost about what the cables' colliders in the beams cost, not a pass over every pair of
// colliders. Read the two times as a ratio from one run.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/app/frame_loop.h"
#include "engine/app/scene_manager.h"
#include "engine/scene/container.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/memory_store.h"
#include "game/cables/attachement_points_config.h"
#include "game/cables/cable_config.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skins_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/obstacles/laser_beam.h"
#include "game/obstacles/laser_obstacles_config.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "game/obstacles/powered_obstacles_config.h"

namespace {

using namespace wirecity;

constexpr float kStep = 0.02f;  // one physics step per frame

struct Board {
    Board(int cables, int lasers)
        : resources(std::string(WIRECITY_SOURCE_DIR) + "/content"), scenes(resources, appContainer), loop(scenes) {
        appContainer.Register<engine::KeyValueStore>(store);
        engine::Scene& scene = scenes.CreateEmpty("Bench");
        auto& skins = resources.Load<SkinsConfig>("configs/skins");
        skins.ReadPowerBoxSkinViews(resources);
        engine::Container& c = scene.container();
        c.Register(resources.Load<ElectroColorsConfig>("configs/electro_colors"));
        c.Register(skins);
        c.Register(resources.Load<SegmentsConfig>("configs/segments"));
        c.Register(resources.Load<CableConfig>("configs/cables"));
        c.Register(resources.Load<AttachementPointsConfig>("configs/attachement_points"));
        lasersConfig = resources.Load<LaserObstaclesConfig>("configs/laser_obstacles");
        lasersConfig.cutCableTime = 1e9f;  // the cables stay in the beams for the whole run
        c.Register(lasersConfig);
        c.Register(resources.Load<PoweredObstaclesConfig>("configs/powered_obstacles"));
        controller = &scene.CreateNode("Lasers").AddComponent<LaserObstaclesController>();

        engine::Node& root = scene.Instantiate("prefabs/board_colliders");
        root.AddComponent<SegmentView>();
        for (int i = 0; i < cables; ++i) {
            const float x = -4.0f + 8.0f * (float(i) + 0.5f) / float(cables);
            scene.Instantiate("prefabs/cables/cable_long", &root, {x, 0.12f, -3.0f});
        }
        for (int i = 0; i < lasers; ++i) {
            engine::Node& laser = scene.Instantiate("prefabs/obstacles/laser_1", &root, {-4.6f, 0.0f, -2.2f + 1.1f * float(i)});
            laser.GetComponentInChildren<LaserBeam>()->sizeOn = 9.2f;  // across the whole board
        }
        loop.Tick(kStep);
        SegmentsController::SegmentStarted.Raise(root.GetComponent<SegmentView>(), 0);
        for (int i = 0; i < 60; ++i) loop.Tick(kStep);
    }

    engine::Resources resources;
    engine::MemoryStore store;
    engine::Container appContainer;
    engine::SceneManager scenes;
    engine::FrameLoop loop;
    LaserObstaclesConfig lasersConfig;
    LaserObstaclesController* controller = nullptr;
};

void BM_BoardStep(benchmark::State& state) {
    Board board(8, int(state.range(0)));
    for (auto _ : state) board.loop.Tick(kStep);
    state.SetLabel(std::to_string(state.range(0)) + " active beams, " +
                   std::to_string(board.controller->hitColliderCount()) + " cable colliders in them");
}
BENCHMARK(BM_BoardStep)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
