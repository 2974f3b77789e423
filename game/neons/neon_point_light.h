#pragma once
#include "engine/scene/component.h"
#include "game/colors/electro_color_config.h"

namespace engine {
class PointLight;
}

namespace wirecity {


class NeonView;

// A light inside a sign that comes on softly after the sign is lit, in its colour.
class NeonPointLight final : public engine::Component {
public:
    ElectroColorConfig* color = nullptr;  // none: the sign's first colour
    float intensityMultiplier = 1.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v("color", color);
        v("intensityMultiplier", intensityMultiplier);
    }

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void OnLit();

    NeonView* _assosiatedNeon = nullptr;
    engine::PointLight* _light = nullptr;
    float _targetIntensity = 0.0f;
    float _lightUpTimer = 0.0f;
    float _lightUpDelay = 2.0f;
};

}  // namespace wirecity
