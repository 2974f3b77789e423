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

// At the end of the frame, after every fade and advert of the frame has set its opacity.
void DebugWindowHideController::OnEndOfFrame() {
    if (_isHiding && _group) _group->alpha = 0.0f;
}

}  // namespace wirecity
