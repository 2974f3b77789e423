/*
 * Puts the socket settings into the container, where the mover and the points controller look them
 * up.
 */
#include "game/cables/attachement_points_config.h"

#include "engine/data/load_error.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(AttachementPointsConfig);
ENGINE_REGISTER_COMPONENT(AttachementPointsInstaller);

void AttachementPointsInstaller::InstallBindings(engine::Container& container) {
    // Stops the install at once, naming the node that lacks the asset.
    if (!config) {
        throw engine::LoadError(node().Path(), "/AttachementPointsInstaller/config", "an AttachementPointsConfig");
    }
    container.Register(*config);
}

}  // namespace wirecity
