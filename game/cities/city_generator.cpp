/*
 * Turns a city's data into nodes each time RequestCitySpawn is raised. The old parcels go first,
 * then each parcel prefab is instantiated and placed, the list is announced, and last the city's
 * flat list of signs is cut into consecutive runs, one per parcel.
 */
#include "game/cities/city_generator.h"

#include <span>

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_config.h"
#include "game/cities/cities_controller.h"
#include "game/cities/parcel_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CityGenerator);

namespace {
// The grid's origin stays half a default parcel off, whatever parcelSize says.
constexpr float kGridOrigin = 6.0f;
}  // namespace

void CityGenerator::Inject(engine::Container& container) { _config = &container.Require<CitiesConfig>(*this); }

void CityGenerator::Awake() { CitiesController::RequestCitySpawn.Subscribe<&CityGenerator::SpawnCity>(this); }

void CityGenerator::OnDestroy() { CitiesController::RequestCitySpawn.Unsubscribe<&CityGenerator::SpawnCity>(this); }

// One parcel sits on the origin, two share a row, more fill rows of two. With parcelSize 12 and
// four parcels, index 0 lands at (-6, 0, -6) and index 3 at (6, 0, 6).
engine::Vec3 CityGenerator::ParcelPosition(int index, int count, int parcelSize) {
    const float s = float(parcelSize);
    if (count == 1) return engine::Vec3(0.0f);
    if (count == 2) return engine::Vec3(s * float(index) - kGridOrigin, 0.0f, 0.0f);
    return engine::Vec3(s * float(index % 2) - kGridOrigin, 0.0f, s * float(index / 2) - kGridOrigin);
}

void CityGenerator::SpawnCity(CityStructureData* structureData) {
    for (ParcelView* parcel : _spawnedParcels) {
        if (parcel) scene().Destroy(parcel->node());
    }
    _spawnedParcels.clear();
    if (!structureData) return;
    const int count = int(structureData->parcels.size());
    for (int i = 0; i < count; ++i) {
        engine::Node& parcelNode = scene().Instantiate(structureData->parcels[size_t(i)].path, &node());
        parcelNode.SetLocalPosition(ParcelPosition(i, count, _config->parcelSize));
        ParcelView* parcel = parcelNode.GetComponent<ParcelView>();
        if (!parcel) {
            engine::Log::Error("CityGenerator: " + structureData->parcels[size_t(i)].path + " has no ParcelView on its root");
            scene().Destroy(parcelNode);
            continue;
        }
        _spawnedParcels.push_back(parcel);
    }
    // Listeners get the parcels before any sign stands on them; the loop below relies on the same
    // list.
    ParcelViewsSpawned.Raise(_spawnedParcels);
    const auto& neons = structureData->neons;
    int offset = 0;
    for (size_t i = 0; i < structureData->neonsDistribution.size() && i < _spawnedParcels.size(); ++i) {
        const int entry = structureData->neonsDistribution[i];
        // Both ends are clamped to the list, so a distribution asking for too much yields short or
        // empty runs. With four signs and entries 3 and 2, the first parcel gets signs 0 to 2 and
        // the second, at offset 3, just sign 3.
        const size_t first = std::min(size_t(offset), neons.size());
        const size_t last = std::min(size_t(offset + entry), neons.size());
        _spawnedParcels[i]->SpawnNeonsOnParcel(std::vector<NeonConfig*>(neons.begin() + long(first), neons.begin() + long(last)), offset);
        _spawnedParcels[i]->SetDistrictIndex(int(i));
        offset += entry;
    }
}

}  // namespace wirecity
