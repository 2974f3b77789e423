/*
 * Works out which colour results from others by searching the config's two lists in order.
 * GetColorForArrivedColors chooses the rule by the number of colours and hands pairs to
 * GetMixedColor, and fixed results are found by id.
 */
#include "game/colors/electro_colors_config.h"

#include "engine/core/log.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(ElectroColorsConfig);

ElectroColorConfig* ElectroColorsConfig::GetMixedColor(const ElectroColorConfig* color1,
                                                       const ElectroColorConfig* color2) const {
    for (const ColorCombination& row : combinations) {
        // Shorter rows cannot be indexed below; inputs past the second are ignored.
        if (row.input.size() < 2) continue;
        const ElectroColorConfig* a = row.input[0];
        const ElectroColorConfig* b = row.input[1];
        // A matching row ends the search even if its output is null.
        if ((a == color1 && b == color2) || (a == color2 && b == color1)) return row.output;
    }
    return GetColorById(kUnmixedColorId);
}

ElectroColorConfig* ElectroColorsConfig::GetColorById(std::string_view id) const {
    for (ElectroColorConfig* color : colors) {
        // Empty slots are skipped, and the first entry wins if an id is repeated.
        if (color && color->id == id) return color;
    }
    return nullptr;
}

std::optional<ElectroColorConfig*> ElectroColorsConfig::GetColorForArrivedColors(
    std::span<ElectroColorConfig* const> arrived) const {
    switch (arrived.size()) {
        case 0: return GetColorById(kEmptyColorId);
        case 1: return arrived[0];
        // Two equal colours would also go to the table and give "White" without a row for them, so
        // callers must pass each colour once.
        case 2: return GetMixedColor(arrived[0], arrived[1]);
        case 3: return GetColorById(kUnmixedColorId);
        // Not the same as an optional holding nullptr, which counts as a result to apply.
        default: return std::nullopt;
    }
}

ElectroColorConfig* ElectroColorsConfig::ColorAt(int index) const {
    if (index < 0 || size_t(index) >= colors.size()) return nullptr;
    return colors[size_t(index)];
}

ElectroColorConfig* ElectroColorsConfig::WithDebugOverride(ElectroColorConfig* color, const engine::KeyValueStore& store,
                                                           const std::string& owner) const {
    if (!color) return color;
    const auto index = store.FindInt(color->id);
    if (!index) return color;
    // With three colours, a saved 1 gives colors[1], while 3 or -1 goes on to the warning, as does
    // an empty slot.
    if (ElectroColorConfig* replacement = ColorAt(*index)) return replacement;
    engine::Log::Warning(std::string("Colour override ").append(std::to_string(*index)) + " under \"" + color->id +
                         "\" names no colour; " + owner + " keeps its colour");
    return color;
}

}  // namespace wirecity
