#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "game/cables/cable_length_type.h"
#include "game/colors/color_target_type.h"
#include "game/economy/skin_config.h"

namespace engine {
class Resources;
}

namespace wirecity {

// The catalogue of cable and power-box skins: what exists, in which order it is owned, what it
// costs, and the models and decorations that give a piece its look.
class SkinsConfig final : public engine::Asset {
public:
    std::vector<SkinConfig*> cableSkins;
    std::vector<int> cableSkinsUnlockOrder;
    std::vector<int> cableSkinPrices;
    std::vector<SkinCableDecorationConfig*> cableDecorations;
    std::vector<SkinConfig*> powerBoxSkins;
    std::vector<int> powerBoxSkinsUnlockOrder;
    std::vector<int> powerBoxSkinPrices;
    // Power-box model templates; each names its shape and skin on its root's SkinPowerBoxView.
    std::vector<engine::TemplateRef> powerBoxesSkinViews;
    engine::TemplateRef skinWidgetPrefab;
    engine::Vec2 microCableTailing{1.0f};
    engine::Vec2 tinyCableTailing{1.0f};
    engine::Vec2 shortCableTailing{1.0f};
    engine::Vec2 mediumCableTailing{1.0f};
    engine::Vec2 longCableTailing{1.0f};

    void Reflect(engine::FieldVisitor& v) override {
        v("cableSkins", cableSkins);
        v("cableSkinsUnlockOrder", cableSkinsUnlockOrder);
        v("cableSkinPrices", cableSkinPrices);
        v("cableDecorations", cableDecorations);
        v("powerBoxSkins", powerBoxSkins);
        v("powerBoxSkinsUnlockOrder", powerBoxSkinsUnlockOrder);
        v("powerBoxSkinPrices", powerBoxSkinPrices);
        v("powerBoxesSkinViews", powerBoxesSkinViews);
        v("skinWidgetPrefab", skinWidgetPrefab);
        v("microCableTailing", microCableTailing);
        v("tinyCableTailing", tinyCableTailing);
        v("shortCableTailing", shortCableTailing);
        v("mediumCableTailing", mediumCableTailing);
        v("longCableTailing", longCableTailing);
    }

    // Reads the shape and skin of every power-box model template, for GetPowerBoxSkinView.
    // Throws LoadError for a template whose root carries no SkinPowerBoxView.
    void ReadPowerBoxSkinViews(engine::Resources& resources);

    // That length's decoration for the skin, else the length's skin 0 decoration, else nullptr.
    SkinCableDecorationConfig* GetCableSkinView(CableLengthType type, int skinId) const;
    // That shape's model for the skin, else the shape's skin 0 model, else nullptr.
    const engine::TemplateRef* GetPowerBoxSkinView(ColorTargetType type, int skinId) const;
    engine::Vec2 GetTextureTailingForLengthType(CableLengthType type) const;

private:
    struct PowerBoxSkinViewKey {
        ColorTargetType type;
        int skinId;
    };
    std::vector<PowerBoxSkinViewKey> _powerBoxSkinViewKeys;  // one per entry of powerBoxesSkinViews
};

}  // namespace wirecity
