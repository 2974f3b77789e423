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
// current colour while something is.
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

private:
    void SetLampBrightness(float brightness);

    ElectroColorsConfig* _config = nullptr;
    ElectroColorSource* _source = nullptr;
    float _switchColorsTimer = 0.0f;
    int _currentColorIndex = 0;
    bool _isSwitching = true;
};

}  // namespace wirecity
