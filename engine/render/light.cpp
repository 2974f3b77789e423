/*
 * Registers both light components; the direction is read from the node, so turning it turns the
 * light.
 */
#include "engine/render/light.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PointLight);
ENGINE_REGISTER_COMPONENT(DirectionalLight);

Vec3 DirectionalLight::direction() const { return node().forward(); }

}  // namespace engine
