/*
 * Ties a completed parcel's window to the completion and claim events, and writes the claim reward
 * onto a label. The window part only reacts: the claim itself is raised by ParcelClaimButton, and
 * the window closes on the controller's ParcelClaimed event, not on the press. The label is filled
 * once in Awake from the injected GoldConfig.
 */
#include "game/ui/parcel_finished_window.h"

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"
#include "game/economy/gold_config.h"
#include "game/cities/cities_controller.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ParcelClaimButton);
ENGINE_REGISTER_COMPONENT(ParcelFinishedWindow);
ENGINE_REGISTER_COMPONENT(ClaimGoldLabel);

void ParcelFinishedWindow::Awake() {
    _window = GetComponent<Window>();
    CitiesController::ParcelComplete.Subscribe<&ParcelFinishedWindow::OnParcelComplete>(this);
    CitiesController::ParcelClaimed.Subscribe<&ParcelFinishedWindow::OnParcelClaimed>(this);
}

void ParcelFinishedWindow::OnDestroy() {
    CitiesController::ParcelComplete.Unsubscribe<&ParcelFinishedWindow::OnParcelComplete>(this);
    CitiesController::ParcelClaimed.Unsubscribe<&ParcelFinishedWindow::OnParcelClaimed>(this);
}

void ParcelFinishedWindow::OnParcelComplete(ParcelView*) {
    if (_window) _window->Open();
}

void ParcelFinishedWindow::OnParcelClaimed(ParcelView*, bool) {
    if (_window) _window->Close();
}

void ClaimGoldLabel::Inject(engine::Container& container) { _gold = &container.Require<GoldConfig>(*this); }

// Needs Inject to have run, since _gold is read without a check. The two flags pick one of four
// amounts; changing them after Awake does not alter the text.
void ClaimGoldLabel::Awake() {
    int amount = 0;
    if (forCity) amount = multiplied ? _gold->cityCompletedGoldMultiplied : _gold->cityCompletedGoldAmount;
    else amount = multiplied ? _gold->parcelCompletedGoldMultiplied : _gold->parcelCompletedGoldAmount;
    if (auto* label = GetComponent<engine::Label>()) label->text = std::string("+").append(std::to_string(amount));
}

}  // namespace wirecity
