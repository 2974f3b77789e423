/*
 * Opens and closes the Window on its own node in answer to static events of the stages and cities
 * controllers. Parcel and city events share two paths, OnCompletion and OnClaim, which set and
 * clear _completionShown. That flag is the only state carried between events, and it decides
 * whether a stage spawn may open the menu.
 */
#include "game/ui/main_menu_window.h"

#include "engine/scene/type_registry.h"
#include "game/cities/cities_controller.h"
#include "game/flow/stages_controller.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(MainMenuWindow);

void MainMenuWindow::Awake() {
    _targetWindow = GetComponent<Window>();
    StagesController::RequestStageSpawn.Subscribe<&MainMenuWindow::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Subscribe<&MainMenuWindow::OnStageStarted>(this);
    CitiesController::ParcelComplete.Subscribe<&MainMenuWindow::OnParcelComplete>(this);
    CitiesController::CityComplete.Subscribe<&MainMenuWindow::OnCityComplete>(this);
    CitiesController::ParcelClaimed.Subscribe<&MainMenuWindow::OnParcelClaimed>(this);
    CitiesController::CityClaimed.Subscribe<&MainMenuWindow::OnCityClaimed>(this);
}

void MainMenuWindow::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&MainMenuWindow::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Unsubscribe<&MainMenuWindow::OnStageStarted>(this);
    CitiesController::ParcelComplete.Unsubscribe<&MainMenuWindow::OnParcelComplete>(this);
    CitiesController::CityComplete.Unsubscribe<&MainMenuWindow::OnCityComplete>(this);
    CitiesController::ParcelClaimed.Unsubscribe<&MainMenuWindow::OnParcelClaimed>(this);
    CitiesController::CityClaimed.Unsubscribe<&MainMenuWindow::OnCityClaimed>(this);
}

// A completion found while the stage is built keeps the menu closed until it is claimed.
void MainMenuWindow::OnStageSpawnRequested(int, StageConfig*) {
    // If the completion comes before the spawn request, the flag is already set and the menu stays
    // shut; if it comes after, OnCompletion closes the menu just opened. Both orders end closed.
    if (_targetWindow && !_completionShown) _targetWindow->Open();
}

void MainMenuWindow::OnCompletion() {
    _completionShown = true;
    if (_targetWindow) _targetWindow->Close();
}

void MainMenuWindow::OnClaim() {
    // Cleared even without a window, so the next spawn request is not held back by an old
    // completion.
    _completionShown = false;
    if (_targetWindow) _targetWindow->Open();
}

void MainMenuWindow::OnStageStarted(int) {
    if (_targetWindow) _targetWindow->Close();
}

}  // namespace wirecity
