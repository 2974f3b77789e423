/*
 * Registers the two cable skin components with the engine's type registry.
 */
#include "game/economy/skin_cable_view.h"

#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SkinCableView);
ENGINE_REGISTER_COMPONENT(SkinCableDecorationView);

}  // namespace wirecity
