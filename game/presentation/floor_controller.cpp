/*
 * Dresses the floor in two independent ways. When a stage is requested, its id picks a material
 * from the registered config and puts it on the floor's renderer; separately, a gradient component
 * writes its end points, and for a linear gradient an angle, into the material it found on its own
 * node at Awake.
 */
#include "game/presentation/floor_controller.h"

#include <cmath>

#include "engine/data/load_error.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(FloorConfig);
ENGINE_REGISTER_COMPONENT(FloorInstaller);
ENGINE_REGISTER_COMPONENT(FloorController);
ENGINE_REGISTER_COMPONENT(StageFloorController);

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
}

void FloorConfig::Reflect(engine::FieldVisitor& v) {
    v("floorMaterials", floorMaterials);
    v("cameraColors", cameraColors);
}

void FloorInstaller::InstallBindings(engine::Container& container) {
    if (!floorConfig) return;
    if (floorConfig->floorMaterials.empty()) {
        throw engine::LoadError(floorConfig->resourcePath(), "/floorMaterials", "at least one floor material");
    }
    container.Register(*floorConfig);
}

void FloorController::Inject(engine::Container& container) { _config = &container.Require<FloorConfig>(*this); }

void FloorController::Awake() {
    _renderer = GetComponent<engine::Renderer>();
    StagesController::RequestStageSpawn.Subscribe<&FloorController::OnStageSpawnRequested>(this);
}

void FloorController::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&FloorController::OnStageSpawnRequested>(this);
}

void FloorController::OnStageSpawnRequested(int stageId, StageConfig*) {
    if (!_renderer || _config->floorMaterials.empty()) return;
    const int count = static_cast<int>(_config->floorMaterials.size());
    // C++ keeps the sign of the left operand in %, hence the added count: with 4 materials, stage
    // 9 gives 1 and stage -2 gives (-2 + 4) % 4 = 2.
    const int index = ((stageId % count) + count) % count;
    _renderer->SetSharedMaterial(_config->floorMaterials[static_cast<size_t>(index)]);
}

void StageFloorController::Awake() {
    // Fetched once, so a material put on the renderer later is not the one written to.
    if (auto* renderer = GetComponent<engine::Renderer>()) _material = renderer->sharedMaterial();
    SetMaterialProperties();
}

// Without debugGrad, moving the points after Awake changes nothing until SetMaterialProperties is
// called again.
void StageFloorController::Update(float) {
    if (debugGrad) SetMaterialProperties();
}

void StageFloorController::SetMaterialProperties() {
    if (!_material || !startPoint || !endPoint) return;
    if (radialGradient) {
        _material->SetVector("_Start", engine::Vec4(startPoint->localPosition(), 0.0f));
        _material->SetVector("_End", engine::Vec4(endPoint->localPosition(), 0.0f));
        return;
    }
    // The signed angle about +y from the gradient's direction to the forward axis.
    const engine::Vec3 direction = endPoint->position() - startPoint->position();
    // Height is ignored. A gradient along +x has atan2(1, 0) = 90 degrees, so angle is -90 and
    // _Rotation becomes 90 degrees, 1.571 radians; along +z it is 180 degrees.
    const float angle = -std::atan2(direction.x, direction.z) / kDegreesToRadians;
    _material->SetFloat("_Rotation", (angle + 180.0f) * kDegreesToRadians);
    _material->SetVector("_Start", engine::Vec4(startPoint->position(), 0.0f));
    _material->SetVector("_End", engine::Vec4(endPoint->position(), 0.0f));
}

}  // namespace wirecity
