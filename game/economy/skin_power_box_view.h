#pragma once
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "game/colors/color_target_type.h"

namespace wirecity {

class ElectroColorConfig;

// A material slot of a power-box model that takes the power colour: slot materialIndex of
// meshRenderer gets the colour's power-box material configIndex.
struct ElectroMaterialSlots {
    engine::Renderer* meshRenderer = nullptr;
    int materialIndex = 0;
    int configIndex = 0;

    void Reflect(engine::FieldVisitor& v) {
        v("meshRenderer", meshRenderer);
        v("materialIndex", materialIndex);
        v("configIndex", configIndex);
    }
};

// The root of a power-box model: paints the model in the box's colour and blinks it.
class SkinPowerBoxView final : public engine::Component {
public:
    ColorTargetType type = ColorTargetType::None;
    int skinId = 0;
    engine::Node* glowPosition = nullptr;
    std::vector<ElectroMaterialSlots> defaultMaterialSlots;

    void Reflect(engine::FieldVisitor& v) override {
        v("type", type);
        v("skinId", skinId);
        v("glowPosition", glowPosition);
        v("defaultMaterialSlots", defaultMaterialSlots);
    }

    void Update(float dt) override;

    void ApplyColorMaterial(const ElectroColorConfig* electroColor, int colorSkinId);
    void ToggleBlinking(bool shouldBlink, float blinkSpeed);
    void MarkAsMovable(bool isMovable) { _updateGlowPoint = isMovable; }

private:
    void InitializeSkin();
    engine::Vec4 GlowPoint() const;
    void SetGlowPointOnSlots();

    bool _isInitialized = false;
    bool _updateGlowPoint = false;
};

}  // namespace wirecity
