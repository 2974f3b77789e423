/*
 * Loads every JSON document below the resource root as the game would and gathers what is wrong
 * with it as a list of faults, so one bad document does not hide the others. Documents with a
 * "type" are loaded as assets and get the checks of their class; the rest are built as node
 * templates in a scene of their own. Checks either throw, which ends that document's turn in
 * ValidateDocument, or add to _faults and go on. Validate then removes repeated messages.
 */
#include "game/levels/content_validator.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/template_instancer.h"
#include "game/cities/cities_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/stage_config.h"
#include "game/flow/stages_set.h"
#include "game/economy/skins_installer.h"
#include "game/neons/neon_installer.h"
#include "game/neons/neons_config.h"
#include "game/obstacles/laser_obstacles_config.h"
#include "game/obstacles/obstacle_rules.h"
#include "game/presentation/bloom_effect.h"
#include "game/presentation/camera_config.h"
#include "game/presentation/floor_controller.h"

namespace wirecity {
namespace {

// Resource paths of every JSON document below root, sorted so reports read the same each run.
std::vector<std::string> DocumentsBelow(const std::filesystem::path& root) {
    // The paths carry no extension and use forward slashes on each platform, so "a/b.json" below
    // the root becomes "a/b", the form the resource calls take.
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

// Starts from empty results, so it can be called again. The walk over the root lies outside
// ValidateDocument's try, so a root that cannot be read throws to the caller.
std::vector<ContentFault> ContentValidator::Validate() {
    _faults.clear();
    _documentsRead = 0;
    for (const std::string& path : DocumentsBelow(_resources.root())) ValidateDocument(path);
    // An asset that fails is met again by every document that refers to it: report it once.
    std::vector<ContentFault> unique;
    for (ContentFault& fault : _faults) {
        // Compares the message alone. The first report is kept, and the sorted paths make that the
        // same one each run.
        auto same = [&](const ContentFault& f) { return f.message == fault.message; };
        if (std::none_of(unique.begin(), unique.end(), same)) unique.push_back(std::move(fault));
    }
    _faults = std::move(unique);
    return _faults;
}

void ContentValidator::ValidateDocument(const std::string& resourcePath) {
    ++_documentsRead;
    try {
        const nlohmann::json& document = _resources.Json(resourcePath);
        // An array or a plain value has no "type" either and would be taken for a template, so it
        // is refused first with a clear message.
        if (!document.is_object()) {
            throw engine::LoadError(_resources.DisplayName(resourcePath), "", "an object");
        }
        if (!document.contains("type")) {
            ValidateTemplate(resourcePath);
        } else {
            engine::Asset& asset = _resources.LoadAsset(resourcePath);
            if (dynamic_cast<StageConfig*>(&asset)) ValidateStage(resourcePath);
            if (auto* set = dynamic_cast<StagesSet*>(&asset)) ValidateSet(resourcePath, *set);
            if (auto* neons = dynamic_cast<NeonsConfig*>(&asset)) NeonInstaller::Validate(*neons, _resources);
            if (auto* floor = dynamic_cast<FloorConfig*>(&asset)) CameraInstaller::ValidateCameraColors(*floor, _resources);
            if (auto* cities = dynamic_cast<CitiesConfig*>(&asset)) CitiesInstaller::Validate(*cities, _resources);
            if (auto* city = dynamic_cast<CityStructureData*>(&asset)) CitiesInstaller::ValidateCity(*city, _resources);
        }
    } catch (const engine::LoadError& error) {
        // The error names its own file, which may be an asset this document refers to and not the
        // document itself.
        _faults.push_back({error.file, error.what()});
    } catch (const std::exception& error) {
        // Other exceptions carry no resource name, so the fault is put down to the document being
        // read.
        _faults.push_back({_resources.DisplayName(resourcePath), error.what()});
    }
}

// Builds the tree without waking it: every component type, field and reference is checked, and
// nothing runs that needs the game around it.
void ContentValidator::ValidateTemplate(const std::string& resourcePath) {
    engine::Scene scene("Validate", _resources);
    std::vector<engine::Component*> created;
    engine::Node& root = engine::TemplateInstancer(scene).Instantiate(resourcePath, scene.root(), created);
    CheckObstacles(root);
    // A scene's laser settings must give pieces to every cable skin its skins installer names.
    LaserObstaclesInstaller* lasers = nullptr;
    SkinsInstaller* skins = nullptr;
    // If a template holds several of either installer, the last one created is used.
    for (engine::Component* component : created) {
        if (auto* found = dynamic_cast<LaserObstaclesInstaller*>(component)) lasers = found;
        if (auto* found = dynamic_cast<SkinsInstaller*>(component)) skins = found;
    }
    // Without a skins installer the laser settings are still checked, with null in place of the
    // skins.
    if (lasers && lasers->config) LaserObstaclesInstaller::Validate(*lasers->config, skins ? skins->config : nullptr, _resources);
    BloomEffect::ValidateTemplate(_resources.Json(resourcePath), _resources.DisplayName(resourcePath));
}

void ContentValidator::ValidateStage(const std::string& resourcePath) {
    const auto& stage = _resources.Load<StageConfig>(resourcePath);
    const std::string file = _resources.DisplayName(resourcePath);
    for (size_t i = 0; i < stage.segmentPaths.size(); ++i) {
        const std::string& segment = stage.segmentPaths[i];
        const std::string pointer = std::string("/segmentPaths/").append(std::to_string(i));
        if (!_resources.Exists(segment)) {
            // The LoadError is built only for its wording and not thrown, so the remaining
            // segments are still checked. For the third path the pointer reads "/segmentPaths/2".
            _faults.push_back({file, engine::LoadError(file, pointer, "a segment template, not " + segment).what()});
            continue;
        }
        engine::Scene scene("Validate", _resources);
        std::vector<engine::Component*> created;
        engine::Node& root = engine::TemplateInstancer(scene).Instantiate(segment, scene.root(), created);
        // Caught here and not in ValidateDocument, so an obstacle fault does not keep the root
        // check and the later segments from running. The same fault found when the segment's own
        // document is read is merged by Validate.
        try {
            CheckObstacles(root);
        } catch (const engine::LoadError& error) {
            _faults.push_back({error.file, error.what()});
        }
        if (!root.GetComponent<SegmentView>()) {
            _faults.push_back({file, engine::LoadError(file, pointer, segment + " with a SegmentView on its root").what()});
        }
    }
}

// The random stage's record is filled in play; a stage a set names must bring its own segments.
void ContentValidator::ValidateSet(const std::string& resourcePath, const StagesSet& set) {
    const std::string file = _resources.DisplayName(resourcePath);
    if (set.stages.empty()) _faults.push_back({file, engine::LoadError(file, "/stages", "at least one stage").what()});
    for (size_t i = 0; i < set.stages.size(); ++i) {
        if (set.stages[i]->segmentPaths.empty()) {
            const std::string pointer = std::string("/stages/").append(std::to_string(i));
            _faults.push_back({file, engine::LoadError(file, pointer, "a stage with at least one segment").what()});
        }
    }
}

}  // namespace wirecity
