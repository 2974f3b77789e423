#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "engine/render/material.h"
#include "game/colors/electro_color_type.h"

namespace wirecity {

// The materials of one power-box skin in one colour, one per colour slot of the skin's models.
struct PowerBoxSkinData {
    std::vector<engine::Material*> skinMaterials;

    void Reflect(engine::FieldVisitor& v) { v("skinMaterials", skinMaterials); }
};

// One power colour and how every kind of object looks in it. Colours are the same colour only
// when they are the same record; `id` names them.
class ElectroColorConfig final : public engine::Asset {
public:
    std::string id;
    std::vector<engine::Material*> cableSkins;
    std::vector<PowerBoxSkinData> powerBoxesSkins;
    engine::Material* neonCable = nullptr;
    engine::Material* output = nullptr;
    engine::Material* neonSpatial = nullptr;
    engine::Material* neonFlat = nullptr;
    engine::Color neonPointLightColor;
    engine::Color particlesColor;
    engine::Color userInterfaceWidgetColor;

    void Reflect(engine::FieldVisitor& v) override {
        v("id", id);
        v("cableSkins", cableSkins);
        v("powerBoxesSkins", powerBoxesSkins);
        v("neonCable", neonCable);
        v("output", output);
        v("neonSpatial", neonSpatial);
        v("neonFlat", neonFlat);
        v("neonPointLightColor", neonPointLightColor);
        v("particlesColor", particlesColor);
        v("userInterfaceWidgetColor", userInterfaceWidgetColor);
    }

    engine::Material* GetMaterialForType(ElectroColorType type) const;
    // Skin ids outside the lists fall back to the first entry; nullptr only for an empty list.
    engine::Material* GetMaterialForCableSkin(int skinId) const;
    engine::Material* GetMaterialForPowerBox(int skinId, int materialIndex) const;
};

}  // namespace wirecity
