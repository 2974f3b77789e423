#include "game/debug/debug_game_speed_controller.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(DebugGameSpeedController);

void DebugGameSpeedController::Update(float) {
    for (int i = 0; i < 9; ++i) {
        if (engine::Input::KeyDown('1' + i)) engine::Time::timeScale = kTimeScales[i];
    }
}

}  // namespace wirecity
