/*
 * Opens and closes the sibling Window as stages start, finish and restart. The handlers ignore the
 * event arguments, so a won and a lost stage both close it.
 */
#include "game/ui/gameplay_window.h"

#include "engine/scene/type_registry.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/stages_controller.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(GameplayWindow);

void GameplayWindow::Awake() {
    _targetWindow = GetComponent<Window>();
    StagesController::StageStarted.Subscribe<&GameplayWindow::OnStageStarted>(this);
    StagesController::StageFinished.Subscribe<&GameplayWindow::OnStageFinished>(this);
    ResetingController::SegmentRestarted.Subscribe<&GameplayWindow::OnSegmentRestarted>(this);
}

void GameplayWindow::OnDestroy() {
    StagesController::StageStarted.Unsubscribe<&GameplayWindow::OnStageStarted>(this);
    StagesController::StageFinished.Unsubscribe<&GameplayWindow::OnStageFinished>(this);
    ResetingController::SegmentRestarted.Unsubscribe<&GameplayWindow::OnSegmentRestarted>(this);
}

void GameplayWindow::OnStageStarted(int) {
    if (_targetWindow) _targetWindow->Open();
}

void GameplayWindow::OnStageFinished(int, bool) {
    if (_targetWindow) _targetWindow->Close();
}

void GameplayWindow::OnSegmentRestarted(bool) {
    // A restart can come while the window is still open or after OnStageFinished has closed it.
    // The IsOpened test limits Open to the closed case, whereas OnStageStarted opens without
    // asking.
    if (_targetWindow && !_targetWindow->IsOpened()) _targetWindow->Open();
}

}  // namespace wirecity
