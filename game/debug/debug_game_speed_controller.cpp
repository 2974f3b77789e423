#include "game/debug/debug_game_speed_controller.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/ui_system.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(DebugGameSpeedController);

void DebugGameSpeedController::Update(float) {
    // Digits typed into a text field (the inspector's) are the field's, not the speed's.
    const engine::UiSystem* ui = scene().FindSystem<engine::UiSystem>();
    if (ui && ui->focused()) return;
    for (int i = 0; i < 9; ++i) {
        if (engine::Input::KeyDown('1' + i)) engine::Time::timeScale = kTimeScales[i];
    }
}

}  // namespace wirecity
