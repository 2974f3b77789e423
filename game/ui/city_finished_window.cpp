/*
 * Opens the sibling Window when CitiesController reports a completed city and closes it when the
 * city is claimed. A claim button's click does not close it directly; the window waits for
 * CityClaimed.
 */
#include "game/ui/city_finished_window.h"

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_controller.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(CityClaimButton);
ENGINE_REGISTER_COMPONENT(CityFinishedWindow);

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

// Both arguments are ignored, so a plain and a multiplied claim close the window alike.
void CityFinishedWindow::OnCityClaimed(int, bool) {
    if (_window) _window->Close();
}

}  // namespace wirecity
