/*
 * Fades a point light in after its parent sign raises Lit. Awake picks the colour, remembers the
 * authored intensity as the target and switches the light off; OnLit switches it on at zero, and
 * Update raises it from there.
 */
#include "game/neons/neon_point_light.h"

#include <algorithm>

#include "engine/render/light.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_config.h"
#include "game/neons/neon_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonPointLight);

void NeonPointLight::Awake() {
    _assosiatedNeon = GetComponentInParent<NeonView>();
    _light = GetComponent<engine::PointLight>();
    if (!color && _assosiatedNeon && !_assosiatedNeon->neonColors.empty()) color = _assosiatedNeon->neonColors.front();
    // Leaves before subscribing, so OnLit can use _light unchecked. OnDestroy tests the same two
    // pointers to match.
    if (!_light) return;
    if (color) _light->color = color->neonPointLightColor;
    _targetIntensity = _light->intensity;
    _light->SetEnabled(false);
    if (_assosiatedNeon) _assosiatedNeon->Lit.Subscribe<&NeonPointLight::OnLit>(this);
}

void NeonPointLight::OnDestroy() {
    if (_assosiatedNeon && _light) _assosiatedNeon->Lit.Unsubscribe<&NeonPointLight::OnLit>(this);
}

void NeonPointLight::OnLit() {
    _light->intensity = 0.0f;
    _light->SetEnabled(true);
    // Starting below zero makes the delay: with 2 seconds the light stays black until then, is at
    // half strength after 2.5 and full after 3.
    _lightUpTimer = -_lightUpDelay;
}

void NeonPointLight::Update(float dt) {
    if (!_light || !_light->enabled()) return;
    _lightUpTimer += dt;
    _light->intensity = _targetIntensity * std::clamp(_lightUpTimer, 0.0f, 1.0f) * intensityMultiplier;
}

}  // namespace wirecity
