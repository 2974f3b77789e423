/*
 * Checks the colour configuration and hands it to the container. InstallBindings validates before
 * registering, so a config that breaks a rule is never registered and loading stops with an error
 * naming the place. Validate goes through colours, required ids and mixing rows in that order and
 * throws at the first failure, so later checks can rely on earlier ones.
 */
#include "game/colors/electro_color_installer.h"

#include <set>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorInstaller);

void ElectroColorInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/ElectroColorInstaller/config", "an ElectroColorsConfig");
    Validate(*config, scene().resources());
    container.Register(*config);
}

void ElectroColorInstaller::Validate(const ElectroColorsConfig& config, engine::Resources& resources) {
    const std::string file = resources.DisplayName(config.resourcePath());
    std::set<std::string, std::less<>> ids;
    for (size_t i = 0; i < config.colors.size(); ++i) {
        const ElectroColorConfig* color = config.colors[i];
        // Positions count from zero, so a missing third colour is reported at /colors/2.
        const std::string at = std::string("/colors/").append(std::to_string(i));
        if (!color) throw engine::LoadError(file, at, "a colour");
        const std::string colorFile = resources.DisplayName(color->resourcePath());
        // The insert doubles as the test: it reports false when an earlier colour already took the
        // id.
        if (!ids.insert(color->id).second) throw engine::LoadError(file, at, "a colour with an id of its own, not a second \"" + color->id + "\"");
        // Only the first material is required, because it is what ElectroColorConfig falls back to
        // for skin ids outside the list.
        if (color->cableSkins.empty() || !color->cableSkins.front()) throw engine::LoadError(colorFile, "/cableSkins", "at least one cable material");
        if (color->powerBoxesSkins.empty()) throw engine::LoadError(colorFile, "/powerBoxesSkins", "at least one power-box skin");
        for (size_t s = 0; s < color->powerBoxesSkins.size(); ++s) {
            const auto& materials = color->powerBoxesSkins[s].skinMaterials;
            if (materials.empty() || !materials.front()) {
                throw engine::LoadError(colorFile, std::string("/powerBoxesSkins/").append(std::to_string(s)).append("/skinMaterials"), "at least one material");
            }
        }
    }
    // Runs after the loop above, when no entry in the list can be null any more.
    for (std::string_view id : {ElectroColorsConfig::kEmptyColorId, ElectroColorsConfig::kUnmixedColorId}) {
        if (!config.GetColorById(id)) throw engine::LoadError(file, "/colors", "a colour with the id \"" + std::string(id) + "\"");
    }
    for (size_t i = 0; i < config.combinations.size(); ++i) {
        const ColorCombination& row = config.combinations[i];
        const std::string at = std::string("/combinations/").append(std::to_string(i));
        // The size test comes first because it guards both index accesses; entries past the second
        // are not checked.
        if (row.input.size() < 2 || !row.input[0] || !row.input[1]) throw engine::LoadError(file, at + "/input", "two colours to mix");
        if (!row.output) throw engine::LoadError(file, at + "/output", "the colour the pair makes");
    }
}

}  // namespace wirecity
