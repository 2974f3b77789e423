// One recalculation of power over a board of N connectors: cables of three connectors joined for
// good (two tips and a body), each plugged into the next, a red source at one end and a yellow one
// at the other, so every connector is reached by two colours and takes their mixture.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/app/frame_loop.h"
#include "engine/app/scene_manager.h"
#include "engine/scene/container.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/memory_store.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_hard_connector.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_colors_config.h"
#include "game/colors/electro_colors_controller.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"

namespace {

using namespace wirecity;

struct Board {
    explicit Board(int connectors) : scenes(resources, appContainer), loop(scenes) {
        appContainer.Register<engine::KeyValueStore>(store);
        engine::Scene& scene = scenes.CreateEmpty("Bench");
        colors = &resources.Load<ElectroColorsConfig>("configs/electro_colors");
        scene.container().Register(*colors);
        scene.container().Register(resources.Load<SegmentsConfig>("configs/segments"));
        controller = &scene.CreateNode("ElectroColorsController").AddComponent<ElectroColorsController>();

        engine::Node& root = scene.CreateNode("Segment");
        auto source = [&](const char* name, const char* color) {
            engine::Node& node = scene.CreateNode(name, &root);
            auto* connector = &node.AddComponent<ElectroColorConnector>();
            node.AddComponent<ElectroColorSource>().output = colors->GetColorById(color);
            return connector;
        };
        ElectroColorConnector* previous = source("SourceRed", "Red");
        const int cables = (connectors - 2) / 3;
        for (int i = 0; i < cables; ++i) {
            engine::Node& cable = scene.CreateNode(std::string("Cable").append(std::to_string(i)), &root);
            auto& tipA = scene.CreateNode("TipA", &cable).AddComponent<ElectroColorConnector>();
            scene.CreateNode("Body", &cable).AddComponent<ElectroColorConnector>();
            auto& tipB = scene.CreateNode("TipB", &cable).AddComponent<ElectroColorConnector>();
            cable.AddComponent<ElectroColorHardConnector>();
            Link(*previous, tipA);
            previous = &tipB;
        }
        // Loose connectors make up the count when it is not two more than a multiple of three.
        for (int i = 2 + 3 * cables; i < connectors; ++i) {
            auto& loose = scene.CreateNode(std::string("Loose").append(std::to_string(i)), &root)
                              .AddComponent<ElectroColorConnector>();
            Link(*previous, loose);
            previous = &loose;
        }
        Link(*previous, *source("SourceYellow", "Yellow"));
        segment = &root.AddComponent<SegmentView>();
        SegmentsController::SegmentStarted.Raise(segment, 0);
        loop.Tick(1.0f / 60.0f);  // sources lock their colours, cables join for good, first recalculation
        for (ElectroColorConnector* c : segment->GetConnectorsInSegment()) joins += int64_t(c->GetAttachedConnectors().size());
    }

    // The board goes root first, as a rebuild removes it, so the segment lets go of its list at once.
    ~Board() {
        scenes.current()->Destroy(segment->node());
        loop.Tick(1.0f / 60.0f);
    }

    void Link(ElectroColorConnector& a, ElectroColorConnector& b) {
        a.AttachConnector(&b);
        b.AttachConnector(&a);
    }

    engine::Resources resources{WIRECITY_SOURCE_DIR "/content"};
    engine::MemoryStore store;
    engine::Container appContainer;
    engine::SceneManager scenes;
    engine::FrameLoop loop;
    ElectroColorsConfig* colors = nullptr;
    ElectroColorsController* controller = nullptr;
    SegmentView* segment = nullptr;
    int64_t joins = 0;
};

void PowerRecalculation(benchmark::State& state) {
    const int connectors = int(state.range(0));
    Board board(connectors);
    const ElectroColorConfig* orange = board.colors->GetColorById("Orange");
    const auto& all = board.segment->GetConnectorsInSegment();
    if (int(all.size()) != connectors || all[all.size() / 2]->GetCurrentColor() != orange) {
        state.SkipWithError("the board is not built as intended");
        return;
    }
    for (auto _ : state) {
        ElectroColorConnector::ConnectionEstablished.Raise();  // a join changed: one request
        board.controller->OnEndOfFrame();
        benchmark::DoNotOptimize(all.back()->GetCurrentColor());
    }
    state.SetComplexityN(board.joins);
    state.counters["joins"] = double(board.joins);
    state.counters["connectors/s"] =
        benchmark::Counter(double(connectors) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(PowerRecalculation)->Name("PowerRecalculation")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
