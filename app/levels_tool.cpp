// wirecity-levels: checks the authored stages before a player meets them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/template_instancer.h"
#include "engine/storage/memory_store.h"
#include "game/cables/cable_config.h"
#include "game/colors/electro_colors_config.h"
#include "game/levels/content_validator.h"
#include "game/levels/segment_solver.h"
#include "game/flow/stage_config.h"
#include "game/flow/stages_set.h"

namespace {

// Goes to stdout for --help and to stderr after a bad argument. The exit statuses promised here
// are the values that main, Validate and SolveStages return, so change them together.
constexpr const char* kUsage =
    "usage: wirecity-levels COMMAND [--content DIR]\n"
    "  validate   load every stage set, stage, segment template and configuration asset;\n"
    "             report each fault with its file\n"
    "  solve      find every way to win each segment of each stage; report segments that\n"
    "             cannot be won, segments won at start, and how many solutions each has\n"
    "  stats      per stage: segments, cables, sources, boxes, colours and the size of the search\n"
    "exit status: 0 when all is well, 1 when faults were found, 2 for bad arguments\n";

constexpr const char* kMainScene = "scenes/main";
// Serves both as a folder under the content root and as the prefix of resource paths, which are
// written without the .json extension.
constexpr const char* kStageSetsFolder = "stages/sets";

// The validator hands back its faults as a list, so one run prints them all. A LoadError that
// escapes it is left to main.
int Validate(const std::filesystem::path& content) {
    engine::Resources resources(content);
    wirecity::ContentValidator validator(resources);
    const auto faults = validator.Validate();
    for (const auto& fault : faults) std::printf("%s\n", fault.message.c_str());
    std::printf("%d documents read, %zu faults\n", validator.documentsRead(), faults.size());
    return faults.empty() ? 0 : 1;
}

// The configuration the game plays with: the main scene's installers run into a headless scene,
// and nothing else of it wakes. Boards are built in scenes of their own below it, woken as in
// the game but never stepped.
class Workbench {
public:
    // The order matters: the scene's components must exist before its installers can be found, and
    // the installers must have run before the two configurations can be resolved from the
    // container.
    explicit Workbench(engine::Resources& resources) : _resources(resources), _installed("Levels", resources) {
        std::vector<engine::Component*> created;
        engine::TemplateInstancer(_installed).Instantiate(kMainScene, _installed.root(), created);
        for (engine::Component* component : created) {
            // The cast gives null for components of other types, so only installers act on the
            // container.
            if (auto* installer = dynamic_cast<engine::Installer*>(component)) {
                installer->InstallBindings(_installed.container());
            }
        }
        // A fresh store, so no debug key of a player's profile changes a board.
        _installed.container().Register<engine::KeyValueStore>(_store);
        _cables = _installed.container().Resolve<wirecity::CableConfig>();
        _colors = _installed.container().Resolve<wirecity::ElectroColorsConfig>();
        const std::string file = resources.DisplayName(kMainScene);
        // The solver needs both configurations, so a missing one ends construction here.
        // SolveStages catches the error and returns 1 before it tries a segment.
        if (!_cables) throw engine::LoadError(file, "", "an installer of a CableConfig");
        if (!_colors) throw engine::LoadError(file, "", "an installer of an ElectroColorsConfig");
    }

    // Builds the segment in a scene whose container has the installed one as parent, so the board
    // finds the game's bindings. The scene ends with the call, so boards don't pile up or affect
    // one another. A LoadError passes to the caller.
    wirecity::SegmentSolveReport Solve(const std::string& segmentPath) {
        engine::Scene board("Board", _resources, &_installed.container());
        engine::Node& root = board.Instantiate(segmentPath);
        return wirecity::SegmentSolver(*_cables, *_colors).Solve(root);
    }

private:
    // Held by reference, so the resources must outlive the workbench; SolveStages declares them
    // first.
    engine::Resources& _resources;
    engine::MemoryStore _store;  // outlives the scenes that hold it
    engine::Scene _installed;
    // Neither pointer is owned here, and both are non-null once the constructor has finished.
    wirecity::CableConfig* _cables = nullptr;
    wirecity::ElectroColorsConfig* _colors = nullptr;
};

// What is kept for a segment once it is solved. The time covers building its board as well as the
// search.
struct SolvedSegment {
    wirecity::SegmentSolveReport report;
    double milliseconds = 0.0;
};

// Every stage the stage sets name, in the order of the sets and of their stages, each once.
std::vector<std::string> StagesInSets(engine::Resources& resources) {
    std::vector<std::string> sets;
    const std::filesystem::path folder = resources.root() / kStageSetsFolder;
    // A missing folder gives an empty list instead of an exception from the iterator; SolveStages
    // then reports that no stage was named.
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".json") {
                // The stem drops the extension, so a file a.json becomes the resource path
                // stages/sets/a.
                sets.push_back(std::string(kStageSetsFolder) + "/" + entry.path().stem().string());
            }
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the report the same from run to
    // run.
    std::sort(sets.begin(), sets.end());
    std::vector<std::string> stages;
    for (const std::string& set : sets) {
        for (const wirecity::StageConfig* stage : resources.Load<wirecity::StagesSet>(set).stages) {
            // A linear search keeps the order of first appearance: sets holding A, B and then B, C
            // give A, B, C.
            if (std::find(stages.begin(), stages.end(), stage->resourcePath()) == stages.end()) {
                stages.push_back(stage->resourcePath());
            }
        }
    }
    return stages;
}

// Both commands make the same pass, solve the same segments and report the same faults; they
// differ only in the extra lines printed.
enum class Command { Solve, Stats };

// Walks the stages in order, solves each segment when it is first met and adds its report to the
// totals of every stage that uses it. The fault count decides the exit status.
int SolveStages(const std::filesystem::path& content, Command command) {
    engine::Resources resources(content);
    int faults = 0;
    // Prints and counts together, so no fault reported through it can be missing from the exit
    // status. Faults printed as a LoadError raise the count by hand.
    auto fault = [&](const std::string& file, const std::string& what) {
        std::printf("%s: %s\n", file.c_str(), what.c_str());
        ++faults;
    };
    std::vector<std::string> stages;
    // A pointer lets the workbench be built inside the try block and still live for the loop
    // below.
    std::unique_ptr<Workbench> bench;
    try {
        stages = StagesInSets(resources);
        bench = std::make_unique<Workbench>(resources);
    } catch (const engine::LoadError& error) {
        std::printf("%s\n", error.what());
        return 1;
    }
    // Counted as a fault, so content without stages returns 1 instead of passing with nothing
    // checked.
    if (stages.empty()) fault(resources.DisplayName(kStageSetsFolder), "no stage set names a stage");

    std::map<std::string, SolvedSegment> solved;  // a segment used by several stages is solved once
    int segmentCount = 0;
    double totalMilliseconds = 0.0;
    for (const std::string& stagePath : stages) {
        const auto& stage = resources.Load<wirecity::StageConfig>(stagePath);
        // These totals start again for each stage, while the fault count and the time run over all
        // of them.
        int cables = 0, sources = 0, switching = 0, boxes = 0;
        uint64_t searched = 0, checks = 0;
        for (size_t i = 0; i < stage.segmentPaths.size(); ++i) {
            const std::string& segment = stage.segmentPaths[i];
            // Tested before solving so that the fault is laid on the stage that names the segment.
            // The pointer gives the place in its list: the third entry is /segmentPaths/2.
            if (!resources.Exists(segment)) {
                const std::string file = resources.DisplayName(stagePath);
                const std::string pointer = std::string("/segmentPaths/").append(std::to_string(i));
                std::printf("%s\n", engine::LoadError(file, pointer, "a segment template, not " + segment).what());
                ++faults;
                continue;
            }
            auto it = solved.find(segment);
            if (it == solved.end()) {
                SolvedSegment result;
                try {
                    // A steady clock, so a change of the system time can't distort the
                    // measurement.
                    const auto start = std::chrono::steady_clock::now();
                    result.report = bench->Solve(segment);
                    result.milliseconds =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                } catch (const engine::LoadError& error) {
                    std::printf("%s\n", error.what());
                    ++faults;
                    // A segment that fails to load is not stored, so it adds nothing to the
                    // totals, and the next stage that names it tries it and reports it again.
                    continue;
                }
                // From here the iterator points at a stored report whether the segment was just
                // solved or found from before.
                it = solved.emplace(segment, result).first;
                // Counts distinct segments: one shared by three stages adds one here, and its time
                // is added once.
                ++segmentCount;
                totalMilliseconds += result.milliseconds;
                const auto& r = result.report;
                const std::string file = resources.DisplayName(segment);
                // A stopped search comes first because finding no solution in part of the search
                // doesn't prove that there is none.
                if (r.searchStopped) {
                    fault(file, std::string("search stopped after ").append(std::to_string(r.assignments)).append(" assignments"));
                } else if (r.solutions == 0) {
                    fault(file, "no solution: no way of plugging its cables gives every power box its colour");
                }
                // Tested apart from the branch above, so one segment can give several faults.
                if (r.solvedAtStart) fault(file, "solved at start: every power box has its colour before any move");
                // The test asks whether a move was recorded at all; only then is its number read.
                if (r.recordedUnsafeMove) {
                    fault(file, "recorded move " + std::to_string(*r.recordedUnsafeMove) +
                                    " leaves a cable across an active laser beam");
                }
                // Printed only when the segment is first solved, so a shared segment has one line
                // in the report.
                if (command == Command::Solve) {
                    std::printf("%-28s %6d solutions, shortest %d moves, %llu ways x %llu phases, %.2f ms\n",
                                segment.c_str(), r.solutions, r.shortestMoves, (unsigned long long)r.assignments,
                                (unsigned long long)r.phases, result.milliseconds);
                    // Boards without beams skip this second line. Its empty first column keeps the
                    // text aligned under the line above.
                    if (r.laserBeams > 0) {
                        // Plugging orders only: where a cable with a free tip rests is for autoplay to prove.
                        std::printf("%-28s %6d laser beams, recorded moves keep cables out of them; the shortest "
                                    "solution %s\n",
                                    "", r.laserBeams,
                                    r.shortestSafe ? "has a safe order" : "crosses a beam in every order");
                    }
                }
            }
            // Runs for stored reports too, so a segment listed twice in a stage counts twice in
            // its totals.
            const auto& r = it->second.report;
            cables += r.cables;
            sources += r.sources;
            switching += r.switchingSources;
            boxes += r.boxes;
            searched += r.assignments;
            checks += r.evaluations;
        }
        if (command == Command::Stats) {
            // Colours are a union where cables and boxes are sums: segments with colours A, B and
            // B, C give three colours. That needs the ids themselves, hence the second walk over
            // the segments.
            std::vector<std::string> colors;
            for (const std::string& segment : stage.segmentPaths) {
                auto it = solved.find(segment);
                // Segments that were missing or failed to load have no report to take colours
                // from.
                if (it == solved.end()) continue;
                for (const std::string& id : it->second.report.colors) {
                    if (std::find(colors.begin(), colors.end(), id) == colors.end()) colors.push_back(id);
                }
            }
            // The segment count is the length of the stage's list, so it includes repeats and
            // segments that could not be solved.
            std::printf("%-16s %d segments, %2d cables, %2d sources (%d switching), %2d boxes, %d colours, search %llu ways, %llu colour checks\n",
                        stagePath.c_str(), int(stage.segmentPaths.size()), cables, sources, switching, boxes,
                        int(colors.size()), (unsigned long long)searched, (unsigned long long)checks);
        }
    }
    // The segment figure here is of distinct solved segments, so it can be smaller than the sum of
    // the stages' own counts.
    std::printf("%zu stages, %d segments, %.1f ms in all, %d faults\n", stages.size(), segmentCount, totalMilliseconds,
                faults);
    return faults == 0 ? 0 : 1;
}

}  // namespace

// Options may stand before or after the command. Arguments are read in full before any content is
// opened.
int main(int argc, char** argv) {
    std::string command;
    std::filesystem::path content = WIRECITY_DEFAULT_CONTENT;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Takes the next argument as its value and steps past it. With nothing after it, the
        // option falls through to the unexpected-argument branch and returns 2.
        if (arg == "--content" && i + 1 < argc) {
            // Replaces the folder built into the program as the default.
            content = argv[++i];
        } else if (command.empty() && !arg.starts_with("-")) {
            // Only the first bare word becomes the command; a second one is refused below.
            command = arg;
        } else {
            std::fprintf(stderr, "wirecity-levels: unexpected argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // Checked before the command is looked at, so a wrong folder is reported even when the command
    // is also unknown.
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "wirecity-levels: no content folder at %s\n", content.c_str());
        return 2;
    }
    // Catches load errors that the commands don't handle themselves, such as one from loading a
    // stage inside the loop.
    try {
        if (command == "validate") return Validate(content);
        if (command == "solve") return SolveStages(content, Command::Solve);
        if (command == "stats") return SolveStages(content, Command::Stats);
    } catch (const engine::LoadError& error) {
        std::printf("%s\n", error.what());
        return 1;
    }
    // Also reached when no command was given, in which case the quoted name is empty.
    std::fprintf(stderr, "wirecity-levels: unknown command '%s'\n%s", command.c_str(), kUsage);
    return 2;
}
