/*
 * Turns the city-wide count of collected neons into the look of one parcel. SpawnNeonsOnParcel
 * must come first, since it records which slice of the city's signs stands here; each progress
 * event is then measured against that slice to light signs, buildings, ground and props. Reveal
 * and completion arrive as separate events, and handlers ignore them once the parcel is about to
 * be destroyed.
 */
#include "game/cities/parcel_view.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_controller.h"
#include "game/cities/parcel_building.h"
#include "game/cities/parcel_ground.h"
#include "game/cities/parcel_neon_spot.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ParcelView);

void ParcelView::Awake() {
    _ground = GetComponentInChildren<ParcelGround>(true);
    _parcelProps = GetComponentInChildren<ParcelProps>(true);
    _buildingsOnParcel = node().GetComponentsInChildren<ParcelBuilding>(true);
    // These events are shared by all parcels and hold a pointer to this one, so each subscription
    // needs its match in OnDestroy.
    CitiesController::CityProgressChanged.Subscribe<&ParcelView::OnCityProgressChanged>(this);
    CitiesController::RequestDistrictReveal.Subscribe<&ParcelView::OnDistrictRevealRequested>(this);
    CitiesController::CityComplete.Subscribe<&ParcelView::OnCiyCompleted>(this);
}

void ParcelView::OnDestroy() {
    CitiesController::CityProgressChanged.Unsubscribe<&ParcelView::OnCityProgressChanged>(this);
    CitiesController::RequestDistrictReveal.Unsubscribe<&ParcelView::OnDistrictRevealRequested>(this);
    CitiesController::CityComplete.Unsubscribe<&ParcelView::OnCiyCompleted>(this);
}

engine::Vec3 ParcelView::GetParcelWorldPosition() const { return node().position(); }

// Fills spots in building order until the signs run out, so active spot k carries the city's sign
// number neonsStartIndex + k. Spots left over are neither touched nor counted as active.
void ParcelView::SpawnNeonsOnParcel(const std::vector<NeonConfig*>& neonsToSpawn, int neonsStartIndex) {
    _activeNeonSpots.clear();
    _neonsStartIndex = neonsStartIndex;
    size_t next = 0;
    for (ParcelBuilding* building : _buildingsOnParcel) {
        for (ParcelNeonSpot* spot : building->GetAllSpotsOnBuilding()) {
            if (next >= neonsToSpawn.size()) return;
            spot->SpawnNeon(neonsToSpawn[next++]);
            _activeNeonSpots.push_back(spot);
        }
    }
}

void ParcelView::OnCityProgressChanged(int neonsCollected, CityStructureData*) {
    // A city being replaced still hears this frame's events until it is gone.
    if (isDestroyPending()) return;
    // Zero or negative until the count passes this parcel's start. With start 5 and three spots, a
    // count of 7 gives 2: the first two signs light, only the second with its animation, and 8
    // finishes the parcel.
    const int d = neonsCollected - _neonsStartIndex;
    const int spots = int(_activeNeonSpots.size());
    _isUnlocked = d > 0;
    _isFinished = d >= spots;
    for (ParcelBuilding* building : _buildingsOnParcel) building->SetUnlocked(d > 0);
    for (int k = 0; k < spots && k < d; ++k) _activeNeonSpots[size_t(k)]->LightUpNeon(k + 1 == d);
    // Has to follow the loop above, because it reads IsLit from the spots.
    RefreshBuildingsLight(_isFinished, d);
    if (_ground) _ground->SetLitState(_isFinished);
    if (_parcelProps) _parcelProps->SetLitState(_isFinished);
}

void ParcelView::RefreshBuildingsLight(bool isFinished, int neonsCollected) {
    int litSoFar = 0;
    for (ParcelBuilding* building : _buildingsOnParcel) {
        int holding = 0, lit = 0;
        for (ParcelNeonSpot* spot : building->GetAllSpotsOnBuilding()) {
            if (spot->HasNeon()) ++holding;
            if (spot->IsLit()) ++lit;
        }
        litSoFar += lit;
        // A building lights once all its signs do; one without signs waits for the whole parcel.
        if (holding != lit || (holding == 0 && !isFinished)) continue;
        // The running total equals the count only where the newest sign completes a building. With
        // buildings of 2 and 3 signs and a count of 5, the totals are 2 and 5, so the first skips
        // its animation and the second plays it.
        const bool skip = litSoFar != neonsCollected;
        building->SetAsLit(skip);
        if (isFinished) building->SetAsGroundLit(skip);
    }
}

void ParcelView::OnDistrictRevealRequested(int districtId, bool shouldAnimate) {
    if (isDestroyPending() || districtId != _districtIndex) return;
    for (ParcelBuilding* building : _buildingsOnParcel) {
        if (shouldAnimate) building->PlayRevealAnimation();
        else building->SetUnlocked(true);
    }
}

void ParcelView::OnCiyCompleted(int) {
    if (isDestroyPending()) return;
    // The district index serves as the parcel id that picks the blink phase.
    if (_ground) _ground->PlayCityFinishedAnimation(_districtIndex);
}

}  // namespace wirecity
