#pragma once
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "game/cables/cable_length_type.h"
#include "game/economy/skin_types.h"

namespace wirecity {

// One skin of a cable or a power box. Skin 0 of each kind is the default look.
class SkinConfig final : public engine::Asset {
public:
    SkinType type = SkinType::None;
    int skinId = 0;
    std::string shopSprite;  // picture below content/
    SkinRarity rarity = SkinRarity::Common;

    void Reflect(engine::FieldVisitor& v) override {
        v("type", type);
        v("skinId", skinId);
        v("shopSprite", shopSprite);
        v("rarity", rarity);
    }

    // Owned; the skins controller keeps it current and every reader of the shared asset sees it.
    bool IsUnlocked() const { return _unlocked; }
    void SetUnlockedState(bool unlocked) { _unlocked = unlocked; }

private:
    bool _unlocked = false;
};

// How one cable skin looks on one cable length.
class SkinCableDecorationConfig final : public engine::Asset {
public:
    int skinId = 0;
    CableLengthType lengthType = CableLengthType::None;
    std::string mesh;  // empty: the cable body is not drawn
    std::vector<engine::TemplateRef> jointsDecoration;
    int distanceBetweenDecors = 1;
    bool applyCableMaterialToDecors = false;
    bool useDefaultMaterialForDecors = false;

    void Reflect(engine::FieldVisitor& v) override {
        v("skinId", skinId);
        v("lengthType", lengthType);
        v("mesh", mesh);
        v("jointsDecoration", jointsDecoration);
        v("distanceBetweenDecors", distanceBetweenDecors);
        v("applyCableMaterialToDecors", applyCableMaterialToDecors);
        v("useDefaultMaterialForDecors", useDefaultMaterialForDecors);
    }
};

}  // namespace wirecity
