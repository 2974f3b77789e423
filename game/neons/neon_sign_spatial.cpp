/*
 * Lights a sign whose parts are the material slots of a single renderer. Initialize finds the
 * renderer, gives it one material per colour and turns their power to zero; SetLightAmount then
 * sets the power slot by slot. Without a renderer Initialize logs an error, and the later calls do
 * nothing.
 */
#include "game/neons/neon_sign_spatial.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"
#include "game/neons/neon_tubes.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonSignSpatial);

size_t NeonSignSpatial::SlotCount(const engine::Renderer& renderer) {
    // Tubes count their parts from their strokes, so the answer does not depend on how many
    // materials they have been given yet.
    if (auto* tubes = dynamic_cast<const NeonTubes*>(&renderer)) return tubes->partCount();
    return renderer.materialCount();
}

void NeonSignSpatial::Initialize(const std::vector<ElectroColorConfig*>& colors) {
    _neonRenderer = GetComponentInChildren<engine::Renderer>(true);
    if (!_neonRenderer) {
        engine::Log::Error("NeonSignSpatial: " + node().Path() + " has no renderer");
        return;
    }
    const size_t slots = SlotCount(*_neonRenderer);
    // Logged, not thrown: with two slots and three colours, the first two colours are shown and
    // the third is dropped.
    if (slots < colors.size()) {
        engine::Log::Error("NeonSignSpatial: " + node().Path() + " has " + std::to_string(slots) +
                           " material slots for " + std::to_string(colors.size()) + " colours; the rest stay dark");
    }
    std::vector<engine::Material*> materials;
    for (size_t i = 0; i < colors.size() && i < slots; ++i) {
        materials.push_back(colors[i] ? colors[i]->GetMaterialForType(ElectroColorType::NeonSpatial) : nullptr);
    }
    _neonRenderer->SetSharedMaterials(materials);
    for (size_t i = 0; i < materials.size(); ++i) _neonRenderer->GetMaterial(i).SetFloat("_OverallPower", 0.0f);
}

void NeonSignSpatial::SetLightAmount(size_t materialIndex, float litAmount) {
    // The bound is the renderer's current number of materials, so an index for a dropped colour is
    // ignored.
    if (!_neonRenderer || materialIndex >= _neonRenderer->materialCount()) return;
    _neonRenderer->GetMaterial(materialIndex).SetFloat("_OverallPower", litAmount);
}

void NeonSignSpatial::SetAsLit() {
    if (!_neonRenderer) return;
    _neonRenderer->castShadows = false;
    _neonRenderer->receiveShadows = false;
}

void NeonSignSpatial::SetAsUnlit() {
    if (!_neonRenderer) return;
    _neonRenderer->castShadows = true;
    _neonRenderer->receiveShadows = true;
}

void NeonSignSpatial::ShowNeon() {
    if (_neonRenderer) _neonRenderer->SetEnabled(true);
}

void NeonSignSpatial::HideNeon() {
    if (_neonRenderer) _neonRenderer->SetEnabled(false);
}

}  // namespace wirecity
