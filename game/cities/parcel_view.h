#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace wirecity {

class CityStructureData;
class NeonConfig;
class ParcelBuilding;
class ParcelGround;
class ParcelNeonSpot;
class ParcelProps;

// The root of a parcel: places its share of the city's signs on the spots of its buildings,
// lights them as they are collected, raises its buildings when revealed and lights its ground
// when finished. Rebuilt with the city on every opening of the city view; nothing is saved.
class ParcelView final : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    void SpawnNeonsOnParcel(const std::vector<NeonConfig*>& neonsToSpawn, int neonsStartIndex);
    void SetDistrictIndex(int index) { _districtIndex = index; }
    engine::Vec3 GetParcelWorldPosition() const;
    bool IsUnlocked() const { return _isUnlocked; }
    bool IsFinished() const { return _isFinished; }

    int districtIndex() const { return _districtIndex; }
    int neonsStartIndex() const { return _neonsStartIndex; }
    const std::vector<ParcelBuilding*>& buildings() const { return _buildingsOnParcel; }
    const std::vector<ParcelNeonSpot*>& activeNeonSpots() const { return _activeNeonSpots; }
    ParcelGround* ground() const { return _ground; }

private:
    void OnCityProgressChanged(int neonsCollected, CityStructureData* cityData);
    void OnDistrictRevealRequested(int districtId, bool shouldAnimate);
    void OnCiyCompleted(int cityId);
    void RefreshBuildingsLight(bool isFinished, int neonsCollected);

    ParcelGround* _ground = nullptr;
    ParcelProps* _parcelProps = nullptr;
    std::vector<ParcelBuilding*> _buildingsOnParcel;
    int _neonsStartIndex = 0;
    std::vector<ParcelNeonSpot*> _activeNeonSpots;
    bool _isUnlocked = false;
    bool _isFinished = false;
    int _districtIndex = 0;
};

}  // namespace wirecity
