/*
 * Registers SegmentsConfig as an asset type with the engine's type registry.
 */
#include "game/flow/segments_config.h"

#include "engine/scene/type_registry.h"

namespace wirecity {
ENGINE_REGISTER_ASSET(SegmentsConfig);
}  // namespace wirecity
