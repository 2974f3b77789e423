#include "game/debug/debug_window_hide_controller.h"

#include "engine/scene/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "game/debug/debug_control_panel.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(DebugWindowHideController);

void DebugWindowHideController::Awake() {
    _group = GetComponent<engine::CanvasGroup>();
    DebugControlPanel::RequestHideUI.Subscribe<&DebugWindowHideController::OnHideRequested>(this);
    DebugControlPanel::RequestShowUI.Subscribe<&DebugWindowHideController::OnShowRequested>(this);
}

void DebugWindowHideController::OnDestroy() {
    DebugControlPanel::RequestHideUI.Unsubscribe<&DebugWindowHideController::OnHideRequested>(this);
    DebugControlPanel::RequestShowUI.Unsubscribe<&DebugWindowHideController::OnShowRequested>(this);
}

void DebugWindowHideController::LateUpdate(float) {
    if (_isHiding && _group) _group->alpha = 0.0f;
}

}  // namespace wirecity
