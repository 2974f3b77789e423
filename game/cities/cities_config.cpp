/*
 * Checks the authored cities before they are registered and converts a parcel index into a sign
 * index. InstallBindings validates first, so a broken config throws and never reaches the
 * container. ValidateCity runs its plain checks on the lists before it builds each parcel template
 * to count neon spots, and its later steps index lists whose sizes the earlier ones have compared.
 * The first broken rule ends the whole check.
 */
#include "game/cities/cities_config.h"

#include <numeric>
#include <string>

#include "engine/data/load_error.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/template_instancer.h"
#include "engine/scene/type_registry.h"
#include "game/cities/parcel_neon_spot.h"
#include "game/cities/parcel_view.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(DistrictConfig);
ENGINE_REGISTER_ASSET(CityStructureData);
ENGINE_REGISTER_ASSET(CitiesConfig);
ENGINE_REGISTER_COMPONENT(CitiesInstaller);

// With a distribution of 3, 2, 4, parcel 0 gives 0 and parcel 2 gives 5. An index past the end
// gives the full sum, 9, and a negative one gives 0.
int CityStructureData::SignsBefore(int parcel) const {
    int sum = 0;
    for (int i = 0; i < parcel && i < int(neonsDistribution.size()); ++i) sum += neonsDistribution[size_t(i)];
    return sum;
}

void CitiesInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/CitiesInstaller/config", "a CitiesConfig");
    Validate(*config, scene().resources());
    container.Register(*config);
}

void CitiesInstaller::Validate(const CitiesConfig& config, engine::Resources& resources) {
    const std::string file = resources.DisplayName(config.resourcePath());
    if (config.predefinedCities.empty()) throw engine::LoadError(file, "/predefinedCities", "at least one city");
    for (size_t i = 0; i < config.predefinedCities.size(); ++i) {
        const CityStructureData* city = config.predefinedCities[i];
        if (!city) throw engine::LoadError(file, "/predefinedCities/" + std::to_string(i), "a city");
        ValidateCity(*city, resources);
    }
}

void CitiesInstaller::ValidateCity(const CityStructureData& city, engine::Resources& resources) {
    const std::string file = resources.DisplayName(city.resourcePath());
    if (!city.district) throw engine::LoadError(file, "/district", "the city's district");
    if (city.neons.empty()) throw engine::LoadError(file, "/neons", "at least one sign");
    for (size_t i = 0; i < city.neons.size(); ++i) {
        if (!city.neons[i]) throw engine::LoadError(file, "/neons/" + std::to_string(i), "a sign");
    }
    if (city.parcels.empty()) throw engine::LoadError(file, "/parcels", "at least one parcel");
    // Has to come before the parcel loop below, which reads neonsDistribution at each parcel's
    // index.
    if (city.neonsDistribution.size() != city.parcels.size()) {
        throw engine::LoadError(file, "/neonsDistribution",
                                "one entry per parcel, " + std::to_string(city.parcels.size()) + ", not " +
                                    std::to_string(city.neonsDistribution.size()));
    }
    for (size_t i = 0; i < city.neonsDistribution.size(); ++i) {
        // CitiesController counts a parcel as complete once its signs reach its entry, so an entry
        // of 0 would be complete without a sign being won.
        if (city.neonsDistribution[i] < 1) {
            throw engine::LoadError(file, "/neonsDistribution/" + std::to_string(i),
                                    "at least 1 sign, not " + std::to_string(city.neonsDistribution[i]));
        }
    }
    // The controller ends a city by its number of signs but finds the current parcel through the
    // distribution. With entries 3 and 2 for 6 signs, five wins would leave no parcel current for
    // the sixth sign.
    const int total = std::accumulate(city.neonsDistribution.begin(), city.neonsDistribution.end(), 0);
    if (total != int(city.neons.size())) {
        throw engine::LoadError(file, "/neonsDistribution",
                                "entries adding up to the city's " + std::to_string(city.neons.size()) + " signs, not " +
                                    std::to_string(total));
    }
    for (size_t i = 0; i < city.parcels.size(); ++i) {
        const std::string& path = city.parcels[i].path;
        const std::string at = "/parcels/" + std::to_string(i);
        if (path.empty() || !resources.Exists(path)) throw engine::LoadError(file, at, "a parcel template, not \"" + path + "\"");
        // Built without waking, as the validator builds templates: only the tree is counted.
        engine::Scene scene("ValidateCity", resources);
        // These pointers and root belong to the scratch scene, which is rebuilt for each parcel
        // and ends with this pass of the loop, so nothing may keep them.
        std::vector<engine::Component*> created;
        engine::Node& root = engine::TemplateInstancer(scene).Instantiate(path, scene.root(), created);
        if (!root.GetComponent<ParcelView>()) throw engine::LoadError(file, at, path + " with a ParcelView on its root");
        int spots = 0;
        // Walks the components the instancer reported, so a spot counts wherever it sits in the
        // template.
        for (engine::Component* c : created) {
            if (dynamic_cast<ParcelNeonSpot*>(c)) ++spots;
        }
        // Spare spots are allowed: a template with 3 spots accepts an entry of 2 or 3 and fails
        // with 4.
        if (spots < city.neonsDistribution[i]) {
            throw engine::LoadError(file, "/neonsDistribution/" + std::to_string(i),
                                    "at most the " + std::to_string(spots) + " neon spots of " + path + ", not " +
                                        std::to_string(city.neonsDistribution[i]));
        }
    }
}

}  // namespace wirecity
