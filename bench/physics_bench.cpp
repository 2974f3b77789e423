// The cost of one fixed physics step with ropes lying on a floor, one end of each rope moved
// by the game as a dragged cable tip would be.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/layers.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kSteps = 1000;
constexpr float kStep = 0.02f;

struct RopeBoard {
    engine::Resources resources{std::filesystem::path(WIRECITY_SOURCE_DIR) / "content"};
    engine::Scene scene{"Bench", resources};
    std::vector<engine::RigidBody*> draggedEnds;
    std::vector<engine::Vec3> starts;

    explicit RopeBoard(int ropes) {
        engine::Node& floor = scene.CreateNode("Floor");
        floor.SetLayer(*engine::Layers::IndexOf("StageFloor"));
        floor.SetLocalPosition({0.0f, 0.0f, 0.0f});  // top at 0.1: the middle of every rope rests on it
        floor.SetLocalScale({4.0f, 0.2f, 0.4f * float(ropes) + 1.0f});
        floor.AddComponent<engine::BoxCollider>();
        for (int i = 0; i < ropes; ++i) {
            engine::Node& place = scene.CreateNode("Place");
            place.SetLocalPosition({0.0f, 0.0f, 0.4f * (float(i) - 0.5f * float(ropes - 1))});
            engine::Node& rope = scene.Instantiate("demo/rope_chain", &place);
            auto bodies = rope.GetComponentsInChildren<engine::RigidBody>();
            draggedEnds.push_back(bodies.front());
            starts.push_back(bodies.front()->position());
        }
    }

    void Step(int step) {
        const float offset = 0.3f * std::sin(float(step) * kStep * 6.2831853f);
        for (size_t i = 0; i < draggedEnds.size(); ++i) {
            draggedEnds[i]->MovePosition(starts[i] + engine::Vec3(offset, 0.0f, 0.0f));
        }
        scene.RunFixedStep(kStep);
    }
};

void PhysicsStep(benchmark::State& state) {
    const int ropes = int(state.range(0));
    engine::Time::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<RopeBoard>(ropes);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step) board->Step(step);
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bodies"] = double(ropes * 20);
}

BENCHMARK(PhysicsStep)->Name("PhysicsStep/Ropes")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
