/*
 * Registers the config asset and its installer, and binds the authored config into the container,
 * from which the powered obstacles resolve it when they are injected.
 */
#include "game/obstacles/powered_obstacles_config.h"

#include "engine/data/load_error.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(PoweredObstaclesConfig);
ENGINE_REGISTER_COMPONENT(PoweredObstaclesInstaller);

void PoweredObstaclesInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/PoweredObstaclesInstaller/config", "a PoweredObstaclesConfig");
    container.Register(*config);
}

}  // namespace wirecity
