#include "engine/scene/layers.h"

#include <array>

namespace engine {
namespace {

// Indices are part of saved content: append, never reorder.
constexpr std::array<std::string_view, Layers::kCount> kNames = {
    "Default", "TransparentFX", "IgnoreRaycast", "Ground", "StageFloor", "StageBounds", "Obstacles",
    "Cable", "CableTip", "AttachementPoint", "UI", "Neon", "City", "Laser", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
};

}  // namespace

std::optional<int> Layers::IndexOf(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (int i = 0; i < kCount; ++i) {
        if (kNames[i] == name) return i;
    }
    return std::nullopt;
}

std::string_view Layers::NameOf(int index) {
    return index >= 0 && index < kCount ? kNames[index] : std::string_view();
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        if (auto index = IndexOf(name)) mask |= 1u << *index;
    }
    return mask;
}

}  // namespace engine
