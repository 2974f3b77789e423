/*
 * Lights a sign made of separate renderers, where renderer i shows colour i through a material
 * this class owns. Initialize must run first, as it collects the renderers and builds the dark
 * materials that the other methods write to. SetLightAmount then fades single parts until
 * StartAnimation lights everything and hands the sign to the animation controller. From then on
 * SetLightAmount is ignored until the next Initialize.
 */
#include "game/neons/neon_sign_flat.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"
#include "game/neons/neon_sign_flat_animation_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonSignFlat);

namespace {
constexpr float kMinimumPower = 0.1f;
constexpr float kUnlitValue = -1.0f;
constexpr float kLitValue = -0.15f;
// Unlit tubes read as dark glass against the sign's board, not as holes in it.
constexpr engine::Color kUnlitGlass{0.3f, 0.31f, 0.36f, 1.0f};
}  // namespace

void NeonSignFlat::Initialize(const std::vector<ElectroColorConfig*>& colors) {
    _neonRenderers = node().GetComponentsInChildren<engine::Renderer>(true);
    _animationController = GetComponent<NeonSignFlatAnimationController>();
    _overridenWithAnimator = false;
    _controllerMaterials.clear();
    _ownMaterials.clear();
    // Too few renderers is only logged here, and the loop below stops at the shorter of the two
    // lists. Renderers beyond the last colour keep the materials they have.
    if (_neonRenderers.size() < colors.size()) {
        engine::Log::Error("NeonSignFlat: " + node().Path() + " has " + std::to_string(_neonRenderers.size()) +
                           " renderers for " + std::to_string(colors.size()) + " colours; the rest stay dark");
    }
    for (size_t i = 0; i < colors.size() && i < _neonRenderers.size(); ++i) {
        engine::Renderer& renderer = *_neonRenderers[i];
        const engine::Material* source = colors[i] ? colors[i]->GetMaterialForType(ElectroColorType::NeonFlat) : nullptr;
        // Each part gets a clone because its light amount is written into the material: two parts
        // of one colour would otherwise fade together. A colour without a flat material falls back
        // to a plain "neon_tube" one.
        auto material = source ? source->Clone() : std::make_unique<engine::Material>();
        if (!source) material->shader = "neon_tube";
        material->SetFloat("_OverallPower", 0.0f);
        material->SetColor("_EditModeColor", kUnlitGlass);
        material->SetFloat("_MinimumPower", kMinimumPower);
        material->SetFloat("_EditModeMix", 1.0f);
        material->SetFloat("_Value", kUnlitValue);
        // At least one slot, so that a renderer without materials still gets the part's material.
        const size_t slots = std::max<size_t>(renderer.materialCount(), 1);
        renderer.SetSharedMaterials(std::vector<engine::Material*>(slots, material.get()));
        renderer.receiveShadows = false;
        _controllerMaterials.emplace_back(slots, material.get());
        _ownMaterials.push_back(std::move(material));
    }
}

void NeonSignFlat::SetLightAmount(size_t materialIndex, float litAmount) {
    if (_overridenWithAnimator || materialIndex >= _controllerMaterials.size()) return;
    for (engine::Material* m : _controllerMaterials[materialIndex]) {
        m->SetFloat("_OverallPower", litAmount);
        m->SetFloat("_EditModeMix", 1.0f - litAmount);
        // Blends from unlit to lit: an amount of 0.5 gives a power of 0.5, a mix of 0.5 and a
        // value of -1 + 0.85 * 0.5 = -0.575.
        m->SetFloat("_Value", kUnlitValue + (kLitValue - kUnlitValue) * litAmount);
    }
}

void NeonSignFlat::StartAnimation() {
    for (auto& materials : _controllerMaterials) {
        for (engine::Material* m : materials) {
            m->SetFloat("_OverallPower", 1.0f);
            m->SetFloat("_EditModeMix", 0.0f);
            m->SetFloat("_Value", kLitValue);
        }
    }
    // Set even when the sign has no animation controller; such a sign simply stays fully lit.
    // StopAnimation does not clear it.
    _overridenWithAnimator = true;
    if (_animationController) _animationController->StartAnimation();
}

void NeonSignFlat::StopAnimation() {
    if (_animationController) _animationController->StopAnimation();
}

void NeonSignFlat::SetShadows(bool on) {
    for (engine::Renderer* renderer : _neonRenderers) {
        renderer->castShadows = on;
        renderer->receiveShadows = on;
    }
}

void NeonSignFlat::SetAsLit() { SetShadows(false); }
void NeonSignFlat::SetAsUnlit() { SetShadows(true); }

void NeonSignFlat::ShowNeon() {
    for (engine::Renderer* renderer : _neonRenderers) renderer->SetEnabled(true);
}

void NeonSignFlat::HideNeon() {
    for (engine::Renderer* renderer : _neonRenderers) renderer->SetEnabled(false);
}

}  // namespace wirecity
