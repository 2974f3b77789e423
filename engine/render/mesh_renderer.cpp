#include "engine/render/mesh_renderer.h"

#include "engine/scene/type_registry.h"

namespace engine {
ENGINE_REGISTER_COMPONENT(MeshRenderer);
}  // namespace engine
