/*
 * Steps a colour source through a list of colours on a timer and shows the list as a ring of
 * lamps. Start sets the first colour and builds the ring; Update then moves the index on while
 * nothing is attached to the source, and blinks a separate lamp. ColorSwitched is raised only
 * after the source holds the new colour, because the recalculation it triggers reads that colour.
 */
#include "game/colors/electro_color_source_switcher.h"

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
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
    // With one colour or none there is nothing to cycle: the source keeps its own output and no
    // ring is built. Update stops on the same test.
    if (colors.size() <= 1 || !_source) return;
    if (startAtRandomIndex) _currentColorIndex = engine::Random::Range(0, int(colors.size()));
    _source->ChangeSourceColor(colors[size_t(_currentColorIndex)]);
    BuildRing();
    ShowCurrentInRing();
}

void ElectroColorSourceSwitcher::BuildRing() {
    engine::Node& ring = scene().CreateNode("ColorRing", &node());
    ring.SetLocalPosition({0.0f, kRingHeight, 0.0f});
    const float count = float(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        // The first colour sits towards the player, the rest follow clockwise as seen from above.
        const float angle = glm::pi<float>() * (1.0f + 2.0f * float(i) / count);
        engine::Node& lamp = scene().CreateNode("Lamp" + std::to_string(i), &ring);
        // With four colours, i = 0 gives an angle of pi and the place (0, 0, -0.5); i = 1 gives
        // 1.5 pi and (0.5, 0, 0).
        lamp.SetLocalPosition({-std::sin(angle) * kRingRadius, 0.0f, std::cos(angle) * kRingRadius});
        lamp.SetLocalScale(engine::Vec3(0.17f));
        engine::Material* look = colors[i] ? colors[i]->output : nullptr;
        auto& renderer = lamp.AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
            r.mesh = "sphere";
            if (look) r.sharedMaterials = {look};
        });
        // A null colour gets a lamp too, so that indices here match those in colors, which
        // ShowCurrentInRing relies on.
        _ringLamps.push_back(&renderer);
    }
}

void ElectroColorSourceSwitcher::ShowCurrentInRing() {
    for (size_t i = 0; i < _ringLamps.size(); ++i) {
        engine::Renderer* lamp = _ringLamps[i];
        if (lamp->materialCount() == 0) continue;
        const bool current = int(i) == _currentColorIndex;
        lamp->material().SetFloat("_Master", current ? 1.0f : kUnlitBrightness);
        lamp->node().SetLocalScale(engine::Vec3(current ? 0.21f : 0.15f));
    }
}

void ElectroColorSourceSwitcher::Update(float dt) {
    if (colors.size() <= 1 || !_isSwitching || !_source) return;
    // The timer also runs while plugged, so after unplugging the next switch comes at the end of
    // the running period, not a full period later.
    _switchColorsTimer += dt * speedMultiplier;
    const float switchTime = _config->switchTime;
    const bool plugged = _source->IsApplyingColor();
    SetLampBrightness(plugged || switchTime <= 0.0f ? 1.0f
                                                    : _config->blinkAnimation.Evaluate(_switchColorsTimer / switchTime));
    // A switch time of zero or less would never leave this loop; such a source holds its colour.
    if (switchTime <= 0.0f || _switchColorsTimer < switchTime) return;
    // Subtracting keeps the overshoot: with a switch time of 1.0, a timer at 1.02 goes on from
    // 0.02 and the pace does not drift. A call switches at most once; a larger surplus is worked
    // off in later frames.
    _switchColorsTimer -= switchTime;
    if (plugged) return;
    _currentColorIndex = (_currentColorIndex + 1) % int(colors.size());
    _source->ChangeSourceColor(colors[size_t(_currentColorIndex)]);
    ShowCurrentInRing();
    ColorSwitched.Raise();
    // The new colour starts dark; the next Update sets the brightness afresh.
    SetLampBrightness(0.0f);
}

void ElectroColorSourceSwitcher::SetLampBrightness(float brightness) {
    if (rendererToAnimate) rendererToAnimate->material().SetFloat("_Master", brightness);
}

}  // namespace wirecity
