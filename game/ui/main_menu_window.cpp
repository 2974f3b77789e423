#include "game/ui/main_menu_window.h"

#include "engine/scene/type_registry.h"
#include "game/flow/stages_controller.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(MainMenuWindow);

void MainMenuWindow::Awake() {
    _targetWindow = GetComponent<Window>();
    StagesController::RequestStageSpawn.Subscribe<&MainMenuWindow::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Subscribe<&MainMenuWindow::OnStageStarted>(this);
}

void MainMenuWindow::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&MainMenuWindow::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Unsubscribe<&MainMenuWindow::OnStageStarted>(this);
}

void MainMenuWindow::OnStageSpawnRequested(int, StageConfig*) {
    if (_targetWindow) _targetWindow->Open();
}

void MainMenuWindow::OnStageStarted(int) {
    if (_targetWindow) _targetWindow->Close();
}

}  // namespace wirecity
