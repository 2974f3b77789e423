#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Named layers of nodes, for ray casts, collision masks and camera culling.
class Layers {
public:
    static constexpr int kCount = 32;
    static std::optional<int> IndexOf(std::string_view name);
    static std::string_view NameOf(int index);  // "" for an unnamed layer
    // Mask of the named layers; unknown names are ignored.
    static uint32_t Mask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
