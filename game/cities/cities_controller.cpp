/*
 * Tracks progress through the cities with three saved counters: cities finished, parcels finished
 * in the current city, and signs won in it. A won stage only adds a sign; the next stage spawn
 * request opens the city view and then checks whether that sign completed a parcel or the city.
 * Completion moves the counters on and marks a claim as pending. The claim is settled later,
 * either directly or once a rewarded video is approved, and is followed by a reveal request.
 * Inject has to run before Awake, which reads the counters from the store.
 */
#include "game/cities/cities_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/cities/cities_config.h"
#include "game/cities/city_generator.h"
#include "game/flow/stages_controller.h"
#include "game/services/ads_controller.h"
#include "game/ui/city_finished_window.h"
#include "game/ui/parcel_finished_window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CitiesController);

void CitiesController::Inject(engine::Container& container) {
    _config = &container.Require<CitiesConfig>(*this);
    // The store may be null: the counters then start at 0 and progress lasts only as long as this
    // component.
    _store = container.Resolve<engine::KeyValueStore>();
}

int CitiesController::ReadCounter(const char* key) const {
    if (!_store || !_store->HasKey(key)) return 0;
    const int value = _store->GetInt(key);
    // The counters are cast to size_t for indexing, where a negative value would turn into a huge
    // one.
    if (value >= 0) return value;
    engine::Log::Warning(std::string("CitiesController: \"") + key + "\" is " + std::to_string(value) + "; read as 0");
    return 0;
}

void CitiesController::Awake() {
    if (cityRoot) cityRoot->SetActive(false);
    _cityProgress = ReadCounter(kCityProgressKey);
    _parcelsProgress = ReadCounter(kParcelsProgressKey);
    _neonsProgress = ReadCounter(kNeonsProgressKey);
    // These events are reached through their classes, not through an instance, so they can outlive
    // this component. Each subscription here needs its match in OnDestroy, or the event would call
    // a destroyed object.
    StagesController::RequestStageSpawn.Subscribe<&CitiesController::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Subscribe<&CitiesController::OnStageStarted>(this);
    StagesController::StageFinished.Subscribe<&CitiesController::OnStageFinished>(this);
    CityGenerator::ParcelViewsSpawned.Subscribe<&CitiesController::OnParcelViewsSpawned>(this);
    ParcelClaimButton::ClaimCityRequested.Subscribe<&CitiesController::OnParcelClaimRequested>(this);
    CityClaimButton::ClaimCityRequested.Subscribe<&CitiesController::OnCityClaimRequested>(this);
    AdsController::DistrictCompletedAdApproved.Subscribe<&CitiesController::OnDistrictCompletedAdApproved>(this);
    AdsController::CityCompletedAdApproved.Subscribe<&CitiesController::OnCityCompletedAdApproved>(this);
}

void CitiesController::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&CitiesController::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Unsubscribe<&CitiesController::OnStageStarted>(this);
    StagesController::StageFinished.Unsubscribe<&CitiesController::OnStageFinished>(this);
    CityGenerator::ParcelViewsSpawned.Unsubscribe<&CitiesController::OnParcelViewsSpawned>(this);
    ParcelClaimButton::ClaimCityRequested.Unsubscribe<&CitiesController::OnParcelClaimRequested>(this);
    CityClaimButton::ClaimCityRequested.Unsubscribe<&CitiesController::OnCityClaimRequested>(this);
    AdsController::DistrictCompletedAdApproved.Unsubscribe<&CitiesController::OnDistrictCompletedAdApproved>(this);
    AdsController::CityCompletedAdApproved.Unsubscribe<&CitiesController::OnCityCompletedAdApproved>(this);
}

void CitiesController::Start() {
    CityChanged.Raise(_cityProgress);
    RequestDistrictReveal.Raise(_parcelsProgress, false);
}

CityStructureData* CitiesController::GetCurrentCityStructureData() const {
    const auto& cities = _config->predefinedCities;
    if (cities.empty()) return nullptr;
    // _cityProgress keeps growing and the list repeats: with 3 cities, a progress of 4 gives index
    // 1.
    return cities[size_t(_cityProgress) % cities.size()];
}

// Gives nullptr for an index outside the spawned list, for instance before any parcels have
// spawned, so listeners of the parcel events must accept null.
ParcelView* CitiesController::ControlledParcel(int index) const {
    if (index < 0 || size_t(index) >= _controlledParcels.size()) return nullptr;
    return _controlledParcels[size_t(index)];
}

void CitiesController::OnStageSpawnRequested(int, StageConfig*) {
    // The view opens before the check, so it still asks for the city in which the last sign was
    // won. The check may then move on to the next city, which is why the city is looked up afresh
    // afterwards.
    OnCityViewOpenRequested();
    CheckCityProgress();
    CityStructureData* city = GetCurrentCityStructureData();
    if (!city || city->neons.empty()) return;
    // Signs past the end (a save from a longer city) wrap, so the stage still gets a sign.
    NeonForCityRequested.Raise(city->neons[size_t(_neonsProgress) % city->neons.size()]);
}

void CitiesController::OnStageStarted(int) { OnCityViewCloseRequested(); }

void CitiesController::OnStageFinished(int, bool success) {
    if (!success) return;
    ++_neonsProgress;
    // Saved at once, while completion waits for the next spawn request. If the game closes in
    // between, the saved count still leads to the completion later.
    if (_store) _store->SetInt(kNeonsProgressKey, _neonsProgress);
}

// Positions in this list are used as indices into neonsDistribution, so the parcels must arrive in
// the city's layout order.
void CitiesController::OnParcelViewsSpawned(const std::vector<ParcelView*>& parcels) { _controlledParcels = parcels; }

void CitiesController::OnCityViewOpenRequested() {
    if (cityRoot) cityRoot->SetActive(true);
    CityStructureData* city = GetCurrentCityStructureData();
    if (!city) return;
    // Goes out ahead of RefreshCurrentParcel, which picks from the parcel list that a spawn
    // replaces.
    RequestCitySpawn.Raise(city);
    CityProgressChanged.Raise(_neonsProgress, city);
    RefreshCurrentParcel();
    DistrictShown.Raise(city->district);
}

void CitiesController::OnCityViewCloseRequested() {
    if (cityRoot) cityRoot->SetActive(false);
    CityStructureData* city = GetCurrentCityStructureData();
    DistrictHidden.Raise(city ? city->district : nullptr);
}

// Takes at most one step per call, and tests the city first. With parcels of 3 and 2 signs, the
// third sign completes parcel 0, but the fifth completes the city and raises no ParcelComplete for
// parcel 1.
void CitiesController::CheckCityProgress() {
    const CityStructureData* city = GetCurrentCityStructureData();
    if (!city) return;
    // At or past the last sign: a save made with a longer city completes it rather than sticking.
    if (_neonsProgress >= int(city->neons.size())) {
        // The counters and flags change before the events, so listeners that ask this controller
        // already see the next city. CityComplete carries the new count, one more than the index
        // ClaimCity passes later.
        _parcelsProgress = 0;
        _neonsProgress = 0;
        ++_cityProgress;
        _parcelClaimPending = false;
        _cityClaimPending = true;
        CityComplete.Raise(_cityProgress);
        CityChanged.Raise(_cityProgress);
        if (_store) {
            _store->SetInt(kCityProgressKey, _cityProgress);
            _store->SetInt(kParcelsProgressKey, _parcelsProgress);
            _store->SetInt(kNeonsProgressKey, _neonsProgress);
        }
        return;
    }
    const auto& distribution = city->neonsDistribution;
    // A saved parcel count can lie past this city's list; there is then no parcel left to
    // complete.
    if (size_t(_parcelsProgress) >= distribution.size()) return;
    // Signs won in the parcel being filled. With entries 3 and 2, one parcel finished and 4 signs
    // won, this is 4 - 3 = 1, short of the 2 needed.
    const int remainder = _neonsProgress - city->SignsBefore(_parcelsProgress);
    if (remainder < distribution[size_t(_parcelsProgress)]) return;
    ++_parcelsProgress;
    _parcelClaimPending = true;
    ParcelComplete.Raise(ControlledParcel(_parcelsProgress - 1));
    if (_store) _store->SetInt(kParcelsProgressKey, _parcelsProgress);
}

void CitiesController::RefreshCurrentParcel() {
    const CityStructureData* city = GetCurrentCityStructureData();
    if (!city) return;
    // Works from the signs won, not from _parcelsProgress. With entries 3 and 2 and 3 signs won,
    // left goes to 0 and then to -2, so parcel 1 is current. When every sign is won it never drops
    // below 0 and no event is raised.
    int left = _neonsProgress;
    for (size_t i = 0; i < city->neonsDistribution.size(); ++i) {
        left -= city->neonsDistribution[i];
        if (left < 0) {
            CurrentParcelChanged.Raise(ControlledParcel(int(i)));
            return;
        }
    }
}

void CitiesController::OnParcelClaimRequested(bool multiplied) {
    if (!_parcelClaimPending) return;
    // Asking for the video leaves the claim pending, so if no approval comes the plain claim still
    // works.
    if (multiplied) {
        RequestRewardedVideoForDestrictFinished.Raise();
        return;
    }
    ClaimParcel(false);
}

void CitiesController::OnDistrictCompletedAdApproved() { ClaimParcel(true); }

// A second tap, or a video approved after the plain claim, pays nothing more.
void CitiesController::ClaimParcel(bool multiplied) {
    if (!_parcelClaimPending) return;
    // Cleared before the event goes out, so a listener that claims again from inside it is turned
    // away above.
    _parcelClaimPending = false;
    ParcelClaimed.Raise(ControlledParcel(_parcelsProgress - 1), multiplied);
    RefreshCurrentParcel();
    RequestDistrictReveal.Raise(_parcelsProgress, true);
}

void CitiesController::OnCityClaimRequested(bool multiplied) {
    if (!_cityClaimPending) return;
    if (multiplied) {
        RequestRewardedVideoForCityFinished.Raise();
        return;
    }
    ClaimCity(false);
}

void CitiesController::OnCityCompletedAdApproved() { ClaimCity(true); }

void CitiesController::ClaimCity(bool multiplied) {
    if (!_cityClaimPending) return;
    _cityClaimPending = false;
    // _cityProgress moved on when the city was completed, so the finished one is one less.
    CityClaimed.Raise(_cityProgress - 1, multiplied);
    // _cityProgress now selects the next city, so reopening the view requests that one in place of
    // the finished city.
    OnCityViewOpenRequested();
    RequestDistrictReveal.Raise(_parcelsProgress, true);
}

}  // namespace wirecity
