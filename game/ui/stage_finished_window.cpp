/*
 * Drives the stage result screen from three static events: a stage result opens the window and
 * picks the look, while the start of loading or a segment restart closes it. Every handler skips
 * the window when the component lookup in Awake found none.
 */
#include "game/ui/stage_finished_window.h"

#include "engine/scene/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/stages_controller.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(StageFinishedWindow);

void StageFinishedWindow::Reflect(engine::FieldVisitor& v) {
    v("successState", successState);
    v("failureState", failureState);
}

void StageFinishedWindow::Awake() {
    _targetWindow = GetComponent<Window>();
    StagesController::StageFinished.Subscribe<&StageFinishedWindow::OnStageFinished>(this);
    StagesController::LoadingMenuStarted.Subscribe<&StageFinishedWindow::OnLoadingMenuStarted>(this);
    ResetingController::SegmentRestarted.Subscribe<&StageFinishedWindow::OnSegmentRestarted>(this);
}

void StageFinishedWindow::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&StageFinishedWindow::OnStageFinished>(this);
    StagesController::LoadingMenuStarted.Unsubscribe<&StageFinishedWindow::OnLoadingMenuStarted>(this);
    ResetingController::SegmentRestarted.Unsubscribe<&StageFinishedWindow::OnSegmentRestarted>(this);
}

void StageFinishedWindow::OnStageFinished(int, bool success) {
    if (_targetWindow) _targetWindow->Open();
    // Both looks keep their places and only the alphas swap, so exactly one is visible: a win
    // gives 1 and 0, a loss 0 and 1.
    if (successState) successState->alpha = success ? 1.0f : 0.0f;
    if (failureState) failureState->alpha = success ? 0.0f : 1.0f;
}

void StageFinishedWindow::OnLoadingMenuStarted() {
    if (_targetWindow) _targetWindow->Close();
}

void StageFinishedWindow::OnSegmentRestarted(bool) {
    // A restart can also come while no result is on screen, so Close is called only on an open
    // window.
    if (_targetWindow && _targetWindow->IsOpened()) _targetWindow->Close();
}

}  // namespace wirecity
