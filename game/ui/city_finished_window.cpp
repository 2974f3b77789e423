#include "game/ui/city_finished_window.h"

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "game/cities/cities_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CityClaimButton);
ENGINE_REGISTER_COMPONENT(CityFinishedWindow);

void CityClaimButton::Inject(engine::Container& container) { _sdk = container.Resolve<PublisherSdk>(); }

void CityClaimButton::Update(float) {
    if (multiplied && _button) _button->interactable = _sdk && _sdk->IsRewardedVideoReady();
}

void CityClaimButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&CityClaimButton::OnClick>(this);
}

void CityClaimButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&CityClaimButton::OnClick>(this);
}

void CityClaimButton::OnClick() { ClaimCityRequested.Raise(multiplied); }

void CityFinishedWindow::Awake() {
    _window = GetComponent<Window>();
    CitiesController::CityComplete.Subscribe<&CityFinishedWindow::OnCityComplete>(this);
    CitiesController::CityClaimed.Subscribe<&CityFinishedWindow::OnCityClaimed>(this);
}

void CityFinishedWindow::OnDestroy() {
    CitiesController::CityComplete.Unsubscribe<&CityFinishedWindow::OnCityComplete>(this);
    CitiesController::CityClaimed.Unsubscribe<&CityFinishedWindow::OnCityClaimed>(this);
}

void CityFinishedWindow::OnCityComplete(int) {
    if (_window) _window->Open();
}

void CityFinishedWindow::OnCityClaimed(int, bool) {
    if (_window) _window->Close();
}

}  // namespace wirecity
