/*
 * Registers StageConfig with the type registry as an asset type.
 */
#include "game/flow/stage_config.h"

#include "engine/scene/type_registry.h"

namespace wirecity {
ENGINE_REGISTER_ASSET(StageConfig);
}  // namespace wirecity
