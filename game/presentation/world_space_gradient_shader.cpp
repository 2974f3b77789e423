/*
 * Computes a gradient's direction and writes shader parameters to materials, the gradient's on a
 * shared material and the radius through GetMaterial.
 */
#include "game/presentation/world_space_gradient_shader.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(WorldSpaceGradientShader);
ENGINE_REGISTER_COMPONENT(MaterialOverideSmallObjects);

float GradientRotation(const engine::Vec3& start, const engine::Vec3& end) {
    const engine::Vec3 direction = end - start;
    // The height difference is ignored. A direction along +x gives -90 degrees, which becomes 90
    // after the half turn; along +z gives 0, which becomes 180.
    const float angle = -glm::degrees(std::atan2(direction.x, direction.z));
    return glm::radians(angle + 180.0f);
}

void WorldSpaceGradientShader::SetMaterialProperties() {
    // Looked up once and kept; while none is found, the next call tries again.
    if (!_material) {
        if (auto* renderer = GetComponent<engine::Renderer>()) _material = renderer->sharedMaterial();
    }
    if (!_material || !StartPoint || !EndPoint) return;
    _material->SetFloat("_Rotation", GradientRotation(StartPoint->position(), EndPoint->position()));
    _material->SetVector("_Start", engine::Vec4(StartPoint->position(), 0.0f));
    _material->SetVector("_End", engine::Vec4(EndPoint->position(), 0.0f));
}

void MaterialOverideSmallObjects::Start() {
    // A negative index would turn into a huge one in the cast to size_t.
    if (!meshRenderer || materialIndex < 0) return;
    meshRenderer->GetMaterial(size_t(materialIndex)).SetFloat("_Rad", radiusSize);
}

}  // namespace wirecity
