/*
 * Drives a canvas group's alpha from stage events. Handlers set the starting alpha and the
 * direction in _isVisible, then Update moves the alpha each frame and writes it to the group.
 * _currentAlpha is the working value, so a handler sets it together with the group's alpha.
 */
#include "game/ui/loading_window.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(LoadingWindow);

void LoadingWindow::Awake() {
    _windowCached = GetComponent<engine::CanvasGroup>();
    if (!_windowCached) _windowCached = &node().AddComponent<engine::CanvasGroup>();
    // Adopts the group's own alpha as the start; with _isVisible still false, Update fades it out
    // from there.
    _currentAlpha = _windowCached->alpha;
    StagesController::LoadingMenuStarted.Subscribe<&LoadingWindow::Show>(this);
    StagesController::LoadingStageStarted.Subscribe<&LoadingWindow::Show>(this);
    StagesController::StageStarted.Subscribe<&LoadingWindow::OnStageStarted>(this);
    StagesController::RequestStageSpawn.Subscribe<&LoadingWindow::OnStageSpawnRequested>(this);
}

void LoadingWindow::OnDestroy() {
    StagesController::LoadingMenuStarted.Unsubscribe<&LoadingWindow::Show>(this);
    StagesController::LoadingStageStarted.Unsubscribe<&LoadingWindow::Show>(this);
    StagesController::StageStarted.Unsubscribe<&LoadingWindow::OnStageStarted>(this);
    StagesController::RequestStageSpawn.Unsubscribe<&LoadingWindow::OnStageSpawnRequested>(this);
}

void LoadingWindow::Show() {
    _windowCached->alpha = 0.0f;
    _currentAlpha = 0.0f;
    _isVisible = true;
}

void LoadingWindow::Hide() {
    _windowCached->alpha = 1.0f;
    _currentAlpha = 1.0f;
    _isVisible = false;
}

void LoadingWindow::OnStageStarted(int) { Hide(); }

void LoadingWindow::OnStageSpawnRequested(int, StageConfig*) {
    if (hideOnStageSpawn && _isVisible) Hide();
}

void LoadingWindow::Update(float dt) {
    // At speed 5 a full fade takes 0.2 seconds: a frame of 0.05 moves alpha by 0.25. The clamp
    // holds it at either end afterwards.
    _currentAlpha = std::clamp(_currentAlpha + dt * (_isVisible ? _showSpeed : -_showSpeed), 0.0f, 1.0f);
    _windowCached->alpha = _currentAlpha;
}

}  // namespace wirecity
