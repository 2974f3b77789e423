// The solver over boards of the game, from one cable to five cables with switching sources, and a
// slider that carries a box: one search of every way of plugging each board.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/scene/container.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/memory_store.h"
#include "game/cables/attachement_points_config.h"
#include "game/cables/cable_config.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skins_config.h"
#include "game/levels/segment_solver.h"
#include "game/flow/segments_config.h"
#include "game/input/input_config.h"
#include "game/obstacles/powered_obstacles_config.h"
#include "game/presentation/tutorial_3d_text.h"

namespace {

using namespace wirecity;

// The benchmark argument is an index into this table, so its order decides which run is which
// board.
const char* const kBoards[] = {"segments/stage01_a", "segments/stage07_b", "segments/stage10_b",
                               "segments/stage11_b", "segments/stage12_b", "segments/stage17_b"};

// The board is instanced once, outside the timing, and each iteration searches the same root
// again, so loading content is not part of the figure.
void BM_SolveBoard(benchmark::State& state) {
    engine::Resources resources(std::string(WIRECITY_SOURCE_DIR) + "/content");
    engine::MemoryStore store;  // the sources keep their colours there
    engine::Container app;
    app.Register<engine::KeyValueStore>(store);
    engine::Scene scene("Bench", resources, &app);
    auto& colors = resources.Load<ElectroColorsConfig>("configs/electro_colors");
    auto& cables = resources.Load<CableConfig>("configs/cables");
    auto& skins = resources.Load<SkinsConfig>("configs/skins");
    skins.ReadPowerBoxSkinViews(resources);
    engine::Container& c = scene.container();
    c.Register(colors);
    c.Register(cables);
    c.Register(skins);
    c.Register(resources.Load<SegmentsConfig>("configs/segments"));
    c.Register(resources.Load<AttachementPointsConfig>("configs/attachement_points"));
    c.Register(resources.Load<InputConfig>("configs/input"));
    c.Register(resources.Load<PoweredObstaclesConfig>("configs/powered_obstacles"));
    c.Register(resources.Load<TutorialConfig>("configs/tutorial"));
    // Instanced only after every config and the store are registered, so what its components look
    // up in the container is already there.
    engine::Node& root = scene.Instantiate(kBoards[state.range(0)]);
    const SegmentSolver solver(cables, colors);
    SegmentSolveReport report;
    for (auto _ : state) {
        report = solver.Solve(root);
        // Keeps the compiler from dropping a search whose result nothing else in the loop reads.
        benchmark::DoNotOptimize(report.solutions);
    }
    // The bare index says little in the output, so the board's path goes beside it. The two
    // counters below come from the last search and are plain values, not rates.
    state.SetLabel(kBoards[state.range(0)]);
    state.counters["ways"] = double(report.assignments);
    state.counters["solutions"] = double(report.solutions);
}
// Both ends of the range count: 0 to 5 gives six runs, one for each entry of kBoards. A seventh
// board needs the 5 raised to 6, and an index past the table would read beyond its end.
BENCHMARK(BM_SolveBoard)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
