/*
 * Keeps one table of layer names for the whole program and turns names into indices and bit masks.
 * A name once given is never changed or moved, and no two layers share one, so an index that was
 * found stays right.
 */
#include "engine/scene/layers.h"

#include <array>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    // Slots after the first start out empty, and an empty string is what marks a layer as unnamed.
    static std::array<std::string, Layers::kCount> names = {"Default"};
    return names;
}

}  // namespace

void Layers::Name(int index, std::string_view name) {
    if (index < 0 || index >= kCount || name.empty()) {
        throw std::logic_error("Layers: no layer " + std::to_string(index) + " to name \"" + std::string(name) + "\"");
    }
    std::string& slot = Names()[index];
    if (slot == name) return;
    if (!slot.empty()) {
        throw std::logic_error("Layers: layer " + std::to_string(index) + " is \"" + slot + "\" and cannot also be \"" +
                               std::string(name) + "\"");
    }
    if (auto other = IndexOf(name)) {
        throw std::logic_error("Layers: \"" + std::string(name) + "\" is layer " + std::to_string(*other) +
                               " and cannot also be layer " + std::to_string(index));
    }
    slot = name;
}

std::optional<int> Layers::IndexOf(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (int i = 0; i < kCount; ++i) {
        if (Names()[i] == name) return i;
    }
    return std::nullopt;
}

std::string_view Layers::NameOf(int index) {
    return index >= 0 && index < kCount ? std::string_view(Names()[index]) : std::string_view();
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        // Each layer is the bit at its index: names at layers 0 and 3 give 1 | 8 = 9.
        if (auto index = IndexOf(name)) mask |= 1u << *index;
    }
    return mask;
}

}  // namespace engine
