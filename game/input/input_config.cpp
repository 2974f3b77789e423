/*
 * Registers the touch settings and their installer, which stops loading with an error when its
 * config is unset instead of registering nothing.
 */
#include "game/input/input_config.h"

#include "engine/data/load_error.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(InputConfig);
ENGINE_REGISTER_COMPONENT(InputInstaller);

void InputInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/InputInstaller/config", "an InputConfig");
    container.Register(*config);
}

}  // namespace wirecity
