#pragma once
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "game/colors/electro_color_config.h"
#include "game/flow/events/event.h"

namespace wirecity {

class ElectroColorSource;
class ElectroColorsConfig;

// Cycles its source through several colours while nothing is plugged into it, and holds the
// current colour while something is. A ring of small lamps around its own, one per colour with
// the current one lit, shows that it switches and what it offers.
class ElectroColorSourceSwitcher final : public engine::Component {
public:
    static inline Event<> ColorSwitched{"ElectroColorSourceSwitcher.ColorSwitched"};

    std::vector<ElectroColorConfig*> colors;
    engine::Renderer* rendererToAnimate = nullptr;
    float speedMultiplier = 1.0f;
    bool startAtRandomIndex = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("colors", colors);
        v("rendererToAnimate", rendererToAnimate);
        v("speedMultiplier", speedMultiplier);
        v("startAtRandomIndex", startAtRandomIndex);
    }

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    int currentColorIndex() const { return _currentColorIndex; }
    // The ring's lamps, in the order of colors.
    const std::vector<engine::Renderer*>& ringLamps() const { return _ringLamps; }

    static constexpr float kRingRadius = 0.5f;
    static constexpr float kRingHeight = 0.62f;
    static constexpr float kUnlitBrightness = 0.2f;

private:
    void SetLampBrightness(float brightness);
    void BuildRing();
    void ShowCurrentInRing();

    ElectroColorsConfig* _config = nullptr;
    ElectroColorSource* _source = nullptr;
    float _switchColorsTimer = 0.0f;
    int _currentColorIndex = 0;
    bool _isSwitching = true;
    std::vector<engine::Renderer*> _ringLamps;
};

}  // namespace wirecity
