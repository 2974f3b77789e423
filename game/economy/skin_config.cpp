/*
 * Registers the two skin configuration assets with the engine's type registry.
 */
#include "game/economy/skin_config.h"

#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(SkinConfig);
ENGINE_REGISTER_ASSET(SkinCableDecorationConfig);

}  // namespace wirecity
