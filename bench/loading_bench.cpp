// The cost of loading as content grows: a stage of N segments (the game started on it, headless,
// up to its first physics step) and a scene template of N sockets side by side, each at two sizes
// ten times apart. Loading that grows linearly costs about ten times more at the larger size; the
// ratio is printed from the same run.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "game/platform/local_publisher_sdk.h"

namespace {

namespace fs = std::filesystem;

// A content folder of links to the game's own, with the first stage and a scene of its own.
struct GrownContent {
    fs::path root = fs::temp_directory_path() / ("wirecity-loading-" + std::to_string(getpid()));

    explicit GrownContent(int size) {
        fs::remove_all(root);
        fs::create_directories(root / "stages");
        fs::create_directories(root / "bench");
        const fs::path content = fs::path(WIRECITY_SOURCE_DIR) / "content";
        for (const auto& entry : fs::directory_iterator(content)) {
            if (entry.path().filename() == "stages") continue;
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
        for (const auto& entry : fs::recursive_directory_iterator(content / "stages")) {
            const fs::path target = root / fs::relative(entry.path(), content);
            if (entry.is_directory()) fs::create_directories(target);
            else fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
        const char* segments[] = {"segments/stage03_a", "segments/stage03_b", "segments/stage03_c"};
        std::string stage = R"({"type": "StageConfig", "segmentPaths": [)";
        std::string row = R"({"name": "Row", "children": [)";
        for (int i = 0; i < size; ++i) {
            stage += std::string(i ? ", \"" : "\"") + segments[i % 3] + "\"";
            row += std::string(i ? ", " : "") + R"({"template": "prefabs/socket", "position": [)" +
                   std::to_string(i * 2) + ", 0, 0]}";
        }
        std::ofstream(root / "stages/stage01.json") << stage << "]}";
        std::ofstream(root / "bench/row.json") << row << "]}";
    }
    ~GrownContent() { fs::remove_all(root); }
};

// Starts the game on scene for two headless frames, from a fresh profile: the second takes the
// first physics step, which puts what was loaded into the physics world. The game is ended
// outside the timing, so only loading counts.
void Play(benchmark::State& state, const fs::path& content, const std::string& scene) {
    const fs::path profile = content / "profile";
    fs::remove_all(profile);
    engine::Options options;
    options.content = content;
    options.profile = profile;
    options.headless = true;
    options.frames = 2;
    options.seed = 1;
    auto app = std::make_unique<engine::Application>(options);
    auto& sdk = app->Own(std::make_unique<wirecity::LocalPublisherSdk>(wirecity::LocalPublisherSettings{}, profile));
    app->container().Register<wirecity::PublisherSdk>(sdk);
    app->Run(scene);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
}

void Load(benchmark::State& state, const std::string& scene) {
    engine::Log::SetStandardError(false);
    const GrownContent content(int(state.range(0)));
    for (auto _ : state) Play(state, content.root, scene);
}

void StageOfSegments(benchmark::State& state) { Load(state, "Main"); }
void TemplateOfSockets(benchmark::State& state) { Load(state, "bench/row"); }

// The stage's fixed cost (the main scene) is measured alone, so the ratio is of what grows.
BENCHMARK(StageOfSegments)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(TemplateOfSockets)->Arg(0)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// Prints, after the table, how much more the larger size cost than the smaller.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            _times[name][std::stoi(run.run_name.args)] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, bySize] : _times) {
            if (bySize.size() < 3) continue;
            auto it = bySize.begin();
            const double base = it->second;
            const double small = (++it)->second - base;
            const double large = (++it)->second - base;
            std::printf("%s: the larger size costs %.1f times the smaller, beyond the %.1f ms without content\n",
                        name.c_str(), large / small, base);
        }
    }

private:
    std::map<std::string, std::map<int, double>> _times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
