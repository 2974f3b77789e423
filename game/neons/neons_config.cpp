/*
 * Registers the neon asset types with the engine's type registry.
 */
#include "game/neons/neons_config.h"

#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(NeonConfig);
ENGINE_REGISTER_ASSET(NeonsConfig);

}  // namespace wirecity
