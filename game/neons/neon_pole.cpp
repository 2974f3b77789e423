/*
 * Registers NeonPole as a component; it has no behaviour here.
 */
#include "game/neons/neon_pole.h"

#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonPole);

}  // namespace wirecity
