#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace wirecity {

class CitiesConfig;
class CityStructureData;
class ParcelView;

// Builds the current city below its node: the parcels on a two-column grid, then the city's
// signs handed out to them in order. Every spawn replaces the city before.
class CityGenerator final : public engine::Component {
public:
    static inline Event<const std::vector<ParcelView*>&> ParcelViewsSpawned{"CityGenerator.ParcelViewsSpawned"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

    void SpawnCity(CityStructureData* structureData);
    // Where parcel index of count stands below the generator, with grid step parcelSize.
    static engine::Vec3 ParcelPosition(int index, int count, int parcelSize);

    const std::vector<ParcelView*>& spawnedParcels() const { return _spawnedParcels; }

private:
    CitiesConfig* _config = nullptr;
    std::vector<ParcelView*> _spawnedParcels;
};

}  // namespace wirecity
