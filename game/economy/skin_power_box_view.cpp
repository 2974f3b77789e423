/*
 * Puts a power colour's materials into the model's slots and drives their shader values for glow
 * and blinking. Both public calls that paint or blink first run InitializeSkin, so the slot list
 * is filled before it is walked. The glow point is written after each repaint, and again on every
 * frame for a model marked as movable.
 */
#include "game/economy/skin_power_box_view.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SkinPowerBoxView);

void SkinPowerBoxView::InitializeSkin() {
    if (_isInitialized) return;
    // With no slots set up, the first renderer found on the node or below it takes colour material
    // 0 in its slot 0.
    if (defaultMaterialSlots.empty()) {
        if (auto* renderer = node().GetComponentInChildren<engine::Renderer>(true)) {
            defaultMaterialSlots.push_back({renderer, 0, 0});
        }
    }
    _isInitialized = true;
}

engine::Vec4 SkinPowerBoxView::GlowPoint() const {
    // Without a glowPosition node, the model's own position serves as the glow point.
    const engine::Vec3 p = (glowPosition ? glowPosition : &node())->position();
    return {p, 0.0f};
}

void SkinPowerBoxView::SetGlowPointOnSlots() {
    const engine::Vec4 glow = GlowPoint();
    for (const ElectroMaterialSlots& slot : defaultMaterialSlots) {
        if (!slot.meshRenderer) continue;
        for (size_t i = 0; i < slot.meshRenderer->materialCount(); ++i) {
            slot.meshRenderer->GetMaterial(i).SetVector("_Pos", glow);
        }
    }
}

void SkinPowerBoxView::ApplyColorMaterial(const ElectroColorConfig* electroColor, int colorSkinId) {
    InitializeSkin();
    if (!electroColor) return;
    for (const ElectroMaterialSlots& slot : defaultMaterialSlots) {
        if (!slot.meshRenderer || slot.materialIndex < 0) continue;
        std::vector<engine::Material*> materials = slot.meshRenderer->sharedMaterials;
        // A list too short for the slot grows to fit, and the added entries start as null: index 2
        // on a one-material list gives three entries, with entry 1 left null unless another slot
        // fills it.
        if (materials.size() <= size_t(slot.materialIndex)) materials.resize(size_t(slot.materialIndex) + 1);
        materials[size_t(slot.materialIndex)] = electroColor->GetMaterialForPowerBox(colorSkinId, slot.configIndex);
        slot.meshRenderer->SetSharedMaterials(std::move(materials));
    }
    // Has to follow the swap, so that the position reaches the materials just put in.
    SetGlowPointOnSlots();
}

void SkinPowerBoxView::ToggleBlinking(bool shouldBlink, float blinkSpeed) {
    InitializeSkin();
    for (const ElectroMaterialSlots& slot : defaultMaterialSlots) {
        if (!slot.meshRenderer || slot.materialIndex < 0) continue;
        engine::Material& material = slot.meshRenderer->GetMaterial(size_t(slot.materialIndex));
        if (type == ColorTargetType::Tiny || type == ColorTargetType::Floor) material.SetFloat("_Rad", 0.5f);
        material.SetFloat("_Animate", shouldBlink ? 1.0f : 0.0f);
        material.SetFloat("_AnimSpeed", blinkSpeed);
    }
}

void SkinPowerBoxView::Update(float) {
    if (_updateGlowPoint) SetGlowPointOnSlots();
}

}  // namespace wirecity
