#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/animation_curve.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"
#include "game/colors/electro_color_config.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

// One row of the mixing table: the first two colours of `input` make `output`.
struct ColorCombination {
    std::vector<ElectroColorConfig*> input;
    ElectroColorConfig* output = nullptr;

    void Reflect(engine::FieldVisitor& v) {
        v("input", input);
        v("output", output);
    }
};

// Every power colour, how pairs of them mix, and how a switching source's lamp blinks.
class ElectroColorsConfig final : public engine::Asset {
public:
    static constexpr std::string_view kEmptyColorId = "Black";
    static constexpr std::string_view kUnmixedColorId = "White";

    std::vector<ElectroColorConfig*> colors;
    std::vector<ColorCombination> combinations;
    float switchTime = 1.0f;
    engine::AnimationCurve blinkAnimation;
    int mixerWidgetAppearLevel = 4;

    void Reflect(engine::FieldVisitor& v) override {
        v("colors", colors);
        v("combinations", combinations);
        v("switchTime", switchTime);
        v("blinkAnimation", blinkAnimation);
        v("mixerWidgetAppearLevel", mixerWidgetAppearLevel);
    }

    // The first row holding the pair in either order, else "White" (nullptr without one).
    ElectroColorConfig* GetMixedColor(const ElectroColorConfig* color1, const ElectroColorConfig* color2) const;
    ElectroColorConfig* GetColorById(std::string_view id) const;
    // The colour a connector takes from the colours that reached it, each counted once: none is
    // "Black", one is itself, two mix by the table, three make "White"; with four or more the
    // connector keeps the colour it has (nullopt). The game's recalculation and the level solver
    // both decide by this.
    std::optional<ElectroColorConfig*> GetColorForArrivedColors(std::span<ElectroColorConfig* const> arrived) const;
    ElectroColorConfig* GetEmptyColor() const { return GetColorById(kEmptyColorId); }
    // The colour at index of `colors`, or nullptr outside the list.
    ElectroColorConfig* ColorAt(int index) const;
    // The colour saved by the debug panel under color's id (an index into `colors`), else color.
    // An index outside the list is logged as a warning naming owner and ignored.
    ElectroColorConfig* WithDebugOverride(ElectroColorConfig* color, const engine::KeyValueStore& store,
                                          const std::string& owner) const;
};

}  // namespace wirecity
