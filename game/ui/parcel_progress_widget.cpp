/*
 * Redraws one slot of the city progress bar on each CityProgressChanged event. The handler turns
 * the city-wide sign count into this parcel's share, from which the fill and the star follow.
 */
#include "game/ui/parcel_progress_widget.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/image.h"
#include "game/cities/cities_config.h"
#include "game/cities/cities_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ParcelProgressWidget);

void ParcelProgressWidget::Awake() {
    CitiesController::CityProgressChanged.Subscribe<&ParcelProgressWidget::OnCityProgressChanged>(this);
}

void ParcelProgressWidget::OnDestroy() {
    CitiesController::CityProgressChanged.Unsubscribe<&ParcelProgressWidget::OnCityProgressChanged>(this);
}

float ParcelProgressWidget::FillAmount(int collected, int entry) {
    if (collected <= 0) return 0.0f;
    // Also keeps the division below from meeting a zero entry: with collected above zero, an entry
    // of 0 returns here.
    if (collected >= entry) return 1.0f;
    // Two of four signs give 0.15 + 0.7 * 2 / 4 = 0.5.
    return _minProgressFill + (_maxProgressFill - _minProgressFill) * float(collected) / float(entry);
}

void ParcelProgressWidget::OnCityProgressChanged(int neonsUnlocked, CityStructureData* cityData) {
    if (!cityData) return;
    const int parcels = int(cityData->neonsDistribution.size());
    if (parcelIndex >= parcels) {
        node().SetActive(false);
        return;
    }
    // A slot hidden for a smaller city comes back here, as hiding leaves its subscription in
    // place.
    node().SetActive(true);
    if (connector) connector->SetActive(parcelIndex < parcels - 1);
    // Negative for a parcel not yet reached and above entry for one already passed; FillAmount
    // takes both.
    const int collected = neonsUnlocked - cityData->SignsBefore(parcelIndex);
    const int entry = cityData->neonsDistribution[size_t(parcelIndex)];
    if (progressBar) progressBar->fillAmount = FillAmount(collected, entry);
    const bool full = collected >= entry;
    if (starLit) starLit->SetActive(full);
    if (starUnlit) starUnlit->SetActive(!full);
}

}  // namespace wirecity
