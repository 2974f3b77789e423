/*
 * Puts a neon sign on a spot of a building and lights it on request. SpawnNeon replaces whatever
 * sign stood there and starts unlit, so it has to run before LightUpNeon, which does nothing on an
 * empty spot.
 */
#include "game/cities/parcel_neon_spot.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "game/neons/neon_view.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ParcelNeonSpot);

namespace {
const engine::Vec3 kSignOffset{0.0f, -1.5f, 0.0f};
constexpr float kSignTurnDegrees = 120.0f;
}  // namespace

void ParcelNeonSpot::Awake() {
    _panelRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    if (_panelRenderer) _panelRenderer->SetEnabled(false);
}

void ParcelNeonSpot::SpawnNeon(NeonConfig* neon) {
    if (_spawnedNeon) {
        scene().Destroy(_spawnedNeon->node());
        _spawnedNeon = nullptr;
    }
    // Lit belongs to the sign, not the spot, so it is reset even when no new sign follows.
    _isLit = false;
    if (!neon || neon->view.empty()) return;
    engine::Node& sign = scene().Instantiate(neon->view.path, &node());
    sign.SetLocalPositionAndRotation(kSignOffset, engine::QuatFromEulerDegrees(engine::Vec3(0.0f, kSignTurnDegrees, 0.0f)));
    _spawnedNeon = sign.GetComponent<NeonView>();
    // Without the view the instance is destroyed again, so HasNeon stays false and the building
    // does not wait for a sign that cannot light.
    if (!_spawnedNeon) {
        engine::Log::Error("ParcelNeonSpot: " + neon->view.path + " has no NeonView on its root");
        scene().Destroy(sign);
        return;
    }
    _spawnedNeon->Initialize(nullptr, true);
    _spawnedNeon->HidePole();
    if (_panelRenderer) _panelRenderer->SetEnabled(true);
}

void ParcelNeonSpot::LightUpNeon(bool newUnlocked) {
    if (!_spawnedNeon) return;
    _spawnedNeon->LightUp();
    // The skip follows LightUp because it cuts short the animation just started.
    if (!newUnlocked) _spawnedNeon->SkipLightUpAnimation();
    _isLit = true;
}

}  // namespace wirecity
