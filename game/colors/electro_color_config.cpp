/*
 * Picks the material that shows a power colour on a given kind of object. Cable and power-box
 * lookups accept any skin id and fall back to a first entry, so callers must expect nullptr only
 * where the list they end up in is empty or holds a null.
 */
#include "game/colors/electro_color_config.h"

#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(ElectroColorConfig);

namespace {

template <class T>
bool InRange(int index, const std::vector<T>& list) {
    // Negative indices are refused before the cast to an unsigned size.
    return index >= 0 && size_t(index) < list.size();
}

}  // namespace

engine::Material* ElectroColorConfig::GetMaterialForType(ElectroColorType type) const {
    switch (type) {
        case ElectroColorType::NeonCable: return neonCable;
        case ElectroColorType::Output: return output;
        case ElectroColorType::Input: return GetMaterialForPowerBox(0, 0);
        case ElectroColorType::NeonSpatial: return neonSpatial;
        case ElectroColorType::NeonFlat: return neonFlat;
        case ElectroColorType::None:
        case ElectroColorType::Cable: break;
    }
    // None, Cable and unlisted values end here, on the first cable skin.
    return GetMaterialForCableSkin(0);
}

engine::Material* ElectroColorConfig::GetMaterialForCableSkin(int skinId) const {
    if (InRange(skinId, cableSkins)) return cableSkins[size_t(skinId)];
    return cableSkins.empty() ? nullptr : cableSkins.front();
}

// A bad material index stays within the chosen skin, while a bad skin id drops both arguments:
// with three skins, (9, 2) gives the first material of skin 0.
engine::Material* ElectroColorConfig::GetMaterialForPowerBox(int skinId, int materialIndex) const {
    if (InRange(skinId, powerBoxesSkins)) {
        const auto& materials = powerBoxesSkins[size_t(skinId)].skinMaterials;
        if (InRange(materialIndex, materials)) return materials[size_t(materialIndex)];
        return materials.empty() ? nullptr : materials.front();
    }
    if (powerBoxesSkins.empty() || powerBoxesSkins.front().skinMaterials.empty()) return nullptr;
    return powerBoxesSkins.front().skinMaterials.front();
}

}  // namespace wirecity
