#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace engine {

// Named layers of nodes, for ray casts, collision masks and camera culling. Layer 0 is
// "Default"; a program names the others before its content loads.
class Layers {
public:
    static constexpr int kCount = 32;
    // Names the layer at index; naming it again with the same name changes nothing. Another
    // name for a named layer, or an index out of range, is a programming error and throws.
    static void Name(int index, std::string_view name);
    static std::optional<int> IndexOf(std::string_view name);
    static std::string_view NameOf(int index);  // "" for an unnamed layer
    // Mask of the named layers; unknown names are ignored.
    static uint32_t Mask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
