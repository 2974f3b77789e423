// The cost of one fixed physics step with ropes lying on a floor, one end of each rope moved
// by the game as a dragged cable tip would be, under each solver the build has; and how far the
// drag stretches the ropes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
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

using engine::PhysicsWorld;

constexpr int kSteps = 1000;
constexpr float kStep = 0.02f;

struct RopeBoard {
    engine::Resources resources{std::filesystem::path(WIRECITY_SOURCE_DIR) / "content"};
    engine::Scene scene{"Bench", resources};
    std::vector<std::vector<engine::RigidBody*>> ropes;
    std::vector<std::vector<float>> restGaps;  // between the centres of neighbouring bodies
    std::vector<engine::Vec3> starts;

    RopeBoard(int count, PhysicsWorld::Solver solver) {
        scene.System<PhysicsWorld>().UseSolver(solver);
        engine::Node& floor = scene.CreateNode("Floor");
        floor.SetLayer(*engine::Layers::IndexOf("StageFloor"));
        floor.SetLocalPosition({0.0f, 0.0f, 0.0f});  // top at 0.1: the middle of every rope rests on it
        floor.SetLocalScale({4.0f, 0.2f, 0.4f * float(count) + 1.0f});
        floor.AddComponent<engine::BoxCollider>();
        for (int i = 0; i < count; ++i) {
            engine::Node& place = scene.CreateNode("Place");
            place.SetLocalPosition({0.0f, 0.0f, 0.4f * (float(i) - 0.5f * float(count - 1))});
            engine::Node& rope = scene.Instantiate("demo/rope_chain", &place);
            ropes.push_back(rope.GetComponentsInChildren<engine::RigidBody>());
            starts.push_back(ropes.back().front()->position());
            std::vector<float>& gaps = restGaps.emplace_back();
            for (size_t b = 1; b < ropes.back().size(); ++b) gaps.push_back(Gap(i, b));
        }
    }

    float Gap(size_t rope, size_t body) const {
        return glm::distance(ropes[rope][body - 1]->position(), ropes[rope][body]->position());
    }

    void Step(int step) {
        const float offset = 0.3f * std::sin(float(step) * kStep * 6.2831853f);
        for (size_t i = 0; i < ropes.size(); ++i) {
            ropes[i].front()->MovePosition(starts[i] + engine::Vec3(offset, 0.0f, 0.0f));
        }
        scene.RunFixedStep(kStep);
    }
};

// A rope's stretch is its length along its body centres over that length at rest, less one:
// the measure a cable's over-stretch check takes.
struct Stretch {
    double worst = 0.0;
    double sum = 0.0;
    double worstGap = 0.0;  // the most a gap between neighbouring centres opened, in metres
    long samples = 0;

    void Take(const RopeBoard& board) {
        for (size_t r = 0; r < board.ropes.size(); ++r) {
            double length = 0.0;
            double rest = 0.0;
            for (size_t b = 1; b < board.ropes[r].size(); ++b) {
                const double gap = board.Gap(r, b);
                length += gap;
                rest += board.restGaps[r][b - 1];
                worstGap = std::max(worstGap, gap - board.restGaps[r][b - 1]);
            }
            const double stretch = length / rest - 1.0;
            worst = std::max(worst, stretch);
            sum += stretch;
            ++samples;
        }
    }
};

void PhysicsStep(benchmark::State& state, PhysicsWorld::Solver solver) {
    const int ropes = int(state.range(0));
    engine::Time::Reset();
    // The drag is the same every run, so one run outside the timing measures the stretch.
    Stretch stretch;
    {
        RopeBoard board(ropes, solver);
        for (int step = 0; step < kSteps; ++step) {
            board.Step(step);
            stretch.Take(board);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<RopeBoard>(ropes, solver);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step) board->Step(step);
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bodies"] = double(ropes * 20);
    state.counters["stretch_worst_%"] = 100.0 * stretch.worst;
    state.counters["stretch_mean_%"] = 100.0 * stretch.sum / double(stretch.samples);
    state.counters["gap_worst_cm"] = 100.0 * stretch.worstGap;
}

}  // namespace

int main(int argc, char** argv) {
    for (const PhysicsWorld::Solver solver : PhysicsWorld::Solvers()) {
        const std::string name = solver == PhysicsWorld::Solver::Rope ? "PhysicsStep/Ropes" : "PhysicsStep/BulletSolver/Ropes";
        benchmark::RegisterBenchmark(name.c_str(), PhysicsStep, solver)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
