/*
 * Answers which decoration, model or texture tiling a skin gets for a given length or shape. Cable
 * decorations carry their length and skin themselves, but a power-box model is only a template
 * reference, so ReadPowerBoxSkinViews must first pull the shape and skin out of each template's
 * JSON. The lookups then scan in list order, taking an exact skin match before the skin 0 entry.
 */
#include "game/economy/skins_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/json_field_reader.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"
#include "game/economy/skin_power_box_view.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(SkinsConfig);

// Builds the keys in the order of powerBoxesSkinViews, so that index i means the same model in
// both lists. A throw midway leaves fewer keys than models, which GetPowerBoxSkinView detects by
// comparing the sizes.
void SkinsConfig::ReadPowerBoxSkinViews(engine::Resources& resources) {
    _powerBoxSkinViewKeys.clear();
    for (const engine::TemplateRef& view : powerBoxesSkinViews) {
        const std::string file = resources.DisplayName(view.path);
        const nlohmann::json& document = resources.Json(view.path);
        const nlohmann::json* components = document.is_object() && document.contains("components")
                                               ? &document["components"] : nullptr;
        bool found = false;
        for (size_t i = 0; components && components->is_array() && i < components->size(); ++i) {
            const nlohmann::json& entry = (*components)[i];
            // The first SkinPowerBoxView in the list decides; the break below ignores later ones.
            if (!entry.is_object() || entry.value("type", "") != "SkinPowerBoxView") continue;
            // Only the shape and skin are wanted; node references are checked for shape, not resolved.
            SkinPowerBoxView probe;
            // An entry without fields keeps the defaults of the probe, shape None and skin 0.
            if (auto fields = entry.find("fields"); fields != entry.end()) {
                // Gives the reader the position of the fields in the document: the third component
                // yields "/components/2/fields".
                const std::string pointer = std::string("/components/").append(std::to_string(i)).append("/fields");
                engine::JsonFieldReader(resources, *fields, file, pointer).Read([&](engine::FieldVisitor& v) {
                    probe.Reflect(v);
                });
            }
            _powerBoxSkinViewKeys.push_back({probe.type, probe.skinId});
            found = true;
            break;
        }
        if (!found) throw engine::LoadError(file, "/components", "a SkinPowerBoxView on the template's root");
    }
}

SkinCableDecorationConfig* SkinsConfig::GetCableSkinView(CableLengthType type, int skinId) const {
    SkinCableDecorationConfig* fallback = nullptr;
    for (SkinCableDecorationConfig* decoration : cableDecorations) {
        if (!decoration || decoration->lengthType != type) continue;
        if (decoration->skinId == skinId) return decoration;
        // Remembered but not returned yet, since an exact match may still come later in the list.
        // The first skin 0 entry wins over later ones.
        if (decoration->skinId == 0 && !fallback) fallback = decoration;
    }
    return fallback;
}

const engine::TemplateRef* SkinsConfig::GetPowerBoxSkinView(ColorTargetType type, int skinId) const {
    // Equal sizes are what makes indexing the keys with a model's index valid below.
    if (_powerBoxSkinViewKeys.size() != powerBoxesSkinViews.size()) {
        engine::Log::Error("SkinsConfig: power-box models asked for before they were read: " + resourcePath());
        return nullptr;
    }
    const engine::TemplateRef* fallback = nullptr;
    for (size_t i = 0; i < powerBoxesSkinViews.size(); ++i) {
        const PowerBoxSkinViewKey& key = _powerBoxSkinViewKeys[i];
        if (key.type != type) continue;
        if (key.skinId == skinId) return &powerBoxesSkinViews[i];
        if (key.skinId == 0 && !fallback) fallback = &powerBoxesSkinViews[i];
    }
    return fallback;
}

engine::Vec2 SkinsConfig::GetTextureTailingForLengthType(CableLengthType type) const {
    switch (type) {
        case CableLengthType::Micro: return microCableTailing;
        case CableLengthType::Tiny: return tinyCableTailing;
        case CableLengthType::Medium: return mediumCableTailing;
        case CableLengthType::Long: return longCableTailing;
        // Short, None and a value outside the listed cases all end at the short cable's value.
        case CableLengthType::Short:
        case CableLengthType::None: break;
    }
    return shortCableTailing;
}

}  // namespace wirecity
