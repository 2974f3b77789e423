/*
 * Declares the component that holds the counters of city, parcel and sign progress, and the static
 * events through which the rest of the city code follows them. CityGenerator answers
 * RequestCitySpawn by building the parcels, then raises ParcelViewsSpawned with a list of the type
 * OnParcelViewsSpawned takes. The camera and the particle systems subscribe to the parcel and city
 * events, so they need no pointer to this component.
 */
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/cities/cities_config.h"
#include "game/cities/parcel_view.h"
#include "game/flow/events/event.h"
#include "game/flow/stage_config.h"
#include "game/neons/neons_config.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

// The one owner of the city's progress: the signs won in the current city, its completed
// parcels and the cities completed. Opens the city view when a stage is built and closes it
// when the stage starts, counts a sign per won stage, names the sign the next stage lights,
// detects completed parcels and cities at the next build and turns claims into events.
class CitiesController final : public engine::Component {
public:
    // CityGenerator tears down the city before on each raise. With null it stops there, so no
    // ParcelViewsSpawned follows.
    static inline Event<CityStructureData*> RequestCitySpawn{"CitiesController.RequestCitySpawn"};
    static inline Event<int, CityStructureData*> CityProgressChanged{"CitiesController.CityProgressChanged"};
    // The city camera handles this and ParcelComplete alike, moving to the parcel passed; null
    // leaves its target as it was.
    static inline Event<ParcelView*> CurrentParcelChanged{"CitiesController.CurrentParcelChanged"};
    static inline Event<DistrictConfig*> DistrictShown{"CitiesController.DistrictShown"};
    static inline Event<DistrictConfig*> DistrictHidden{"CitiesController.DistrictHidden"};
    // The particle system of each parcel hears every raise and compares the pointer with its own
    // parent parcel, so the argument has to be the spawned view itself.
    static inline Event<ParcelView*> ParcelComplete{"CitiesController.ParcelComplete"};
    // Sends the camera to the overview and starts the particles; those listeners ignore the
    // number.
    static inline Event<int> CityComplete{"CitiesController.CityComplete"};
    static inline Event<int> CityChanged{"CitiesController.CityChanged"};
    static inline Event<NeonConfig*> NeonForCityRequested{"CitiesController.NeonForCityRequested"};
    static inline Event<ParcelView*, bool> ParcelClaimed{"CitiesController.ParcelClaimed"};
    static inline Event<int, bool> CityClaimed{"CitiesController.CityClaimed"};
    static inline Event<> RequestRewardedVideoForDestrictFinished{"CitiesController.RequestRewardedVideoForDestrictFinished"};
    static inline Event<> RequestRewardedVideoForCityFinished{"CitiesController.RequestRewardedVideoForCityFinished"};
    static inline Event<int, bool> RequestDistrictReveal{"CitiesController.RequestDistrictReveal"};

    static constexpr const char* kCityProgressKey = "CityProgress";
    static constexpr const char* kParcelsProgressKey = "ParcelsProgress";
    static constexpr const char* kNeonsProgressKey = "NeonsProgress";

    engine::Node* cityRoot = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("cityRoot", cityRoot); }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    CityStructureData* GetCurrentCityStructureData() const;

    int cityProgress() const { return _cityProgress; }
    int parcelsProgress() const { return _parcelsProgress; }
    int neonsProgress() const { return _neonsProgress; }
    bool parcelClaimPending() const { return _parcelClaimPending; }
    bool cityClaimPending() const { return _cityClaimPending; }

private:
    void OnStageSpawnRequested(int stageId, StageConfig* config);
    void OnStageStarted(int stageId);
    void OnStageFinished(int stageId, bool success);
    // CityGenerator raises its list before it hands out signs and district indices, so the parcels
    // have neither from that spawn yet.
    void OnParcelViewsSpawned(const std::vector<ParcelView*>& parcels);
    void OnParcelClaimRequested(bool multiplied);
    void OnCityClaimRequested(bool multiplied);
    void OnDistrictCompletedAdApproved();
    void OnCityCompletedAdApproved();

    void OnCityViewOpenRequested();
    void OnCityViewCloseRequested();
    void CheckCityProgress();
    void RefreshCurrentParcel();
    void ClaimParcel(bool multiplied);
    void ClaimCity(bool multiplied);
    ParcelView* ControlledParcel(int index) const;
    int ReadCounter(const char* key) const;

    CitiesConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    int _cityProgress = 0;
    int _parcelsProgress = 0;
    int _neonsProgress = 0;
    // Plain pointers that own nothing. CityGenerator destroys the parcels it spawned at its next
    // spawn, so pointers to them must not be used beyond that.
    std::vector<ParcelView*> _controlledParcels;
    bool _parcelClaimPending = false;
    bool _cityClaimPending = false;
};

}  // namespace wirecity
