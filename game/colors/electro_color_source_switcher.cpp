#include "game/colors/electro_color_source_switcher.h"

#include "engine/core/random.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_colors_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ElectroColorSourceSwitcher);

void ElectroColorSourceSwitcher::Inject(engine::Container& container) {
    _config = &container.Require<ElectroColorsConfig>(*this);
}

void ElectroColorSourceSwitcher::Awake() { _source = GetComponent<ElectroColorSource>(); }

void ElectroColorSourceSwitcher::Start() {
    if (colors.size() <= 1 || !_source) return;
    if (startAtRandomIndex) _currentColorIndex = engine::Random::Range(0, int(colors.size()));
    _source->ChangeSourceColor(colors[size_t(_currentColorIndex)]);
}

void ElectroColorSourceSwitcher::Update(float dt) {
    if (colors.size() <= 1 || !_isSwitching || !_source) return;
    _switchColorsTimer += dt * speedMultiplier;
    const float switchTime = _config->switchTime;
    const bool plugged = _source->IsApplyingColor();
    SetLampBrightness(plugged || switchTime <= 0.0f ? 1.0f
                                                    : _config->blinkAnimation.Evaluate(_switchColorsTimer / switchTime));
    // A switch time of zero or less would never leave this loop; such a source holds its colour.
    if (switchTime <= 0.0f || _switchColorsTimer < switchTime) return;
    _switchColorsTimer -= switchTime;
    if (plugged) return;
    _currentColorIndex = (_currentColorIndex + 1) % int(colors.size());
    _source->ChangeSourceColor(colors[size_t(_currentColorIndex)]);
    ColorSwitched.Raise();
    SetLampBrightness(0.0f);
}

void ElectroColorSourceSwitcher::SetLampBrightness(float brightness) {
    if (rendererToAnimate) rendererToAnimate->material().SetFloat("_Master", brightness);
}

}  // namespace wirecity
