/*
 * Drives the lit look of a parcel's ground and props by writing one float parameter on their
 * materials. The ground holds the value from SetLitState until PlayCityFinishedAnimation starts a
 * blink; from then on Update rewrites the same parameter each frame and wins over later
 * SetLitState calls. Both components look up their renderers in Awake, so lighting requests before
 * that have no effect.
 */
#include "game/cities/parcel_ground.h"

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/static_batch.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ParcelGround);
ENGINE_REGISTER_COMPONENT(ParcelProps);

namespace {
constexpr const char* kLitState = "_LitState";
}  // namespace

void ParcelGround::Awake() {
    _renderer = GetComponent<engine::Renderer>();
    if (_renderer) _renderer->material();
}

void ParcelGround::SetLitState(bool isLit) {
    if (_renderer) _renderer->material().SetFloat(kLitState, isLit ? 1.0f : 0.0f);
}

float ParcelGround::litState() const {
    const engine::Material* material = _renderer ? _renderer->DrawnMaterial(0) : nullptr;
    return material ? material->GetFloat(kLitState, 0.0f) : 0.0f;
}

void ParcelGround::PlayCityFinishedAnimation(int parcelId) {
    _parcelId = parcelId;
    _isAnimating = true;
    _animationTimer = 0.0f;
}

// Parcels 1 and 2 blink against the others, so in a city of four the diagonals alternate.
void ParcelGround::Update(float dt) {
    if (!_isAnimating || !_renderer) return;
    _animationTimer += dt;
    // Subtracting instead of zeroing keeps the overshoot, so 1.02 becomes 0.02 and parcels stay in
    // step.
    if (_animationTimer >= 1.0f) _animationTimer -= 1.0f;
    const bool firstHalf = _animationTimer < 0.5f;
    const bool dimFirst = _parcelId == 1 || _parcelId == 2;
    // At 0.2 s parcel 1 gets 0.5 and parcel 0 gets 1.0; at 0.7 s they swap.
    _renderer->material().SetFloat(kLitState, firstHalf == dimFirst ? 0.5f : 1.0f);
}

// Props never move on their parcel, so the pieces of each material are drawn as one.
void ParcelProps::Awake() {
    for (engine::BatchedMeshRenderer* batch : engine::StaticBatch::Combine(node())) _renderers.push_back(batch);
    for (engine::MeshRenderer* renderer : node().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Renderers disabled at this point are left out, so SetLitState never touches them.
        if (renderer->enabled()) _renderers.push_back(renderer);
    }
}

void ParcelProps::SetLitState(bool isLit) {
    for (engine::Renderer* renderer : _renderers) renderer->material().SetFloat("_GradientFill", isLit ? 1.0f : 0.0f);
}

}  // namespace wirecity
