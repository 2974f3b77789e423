#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

enum class SkinType : int32_t {
    None = 0,
    Cable = 1,
    PowerBox = 2,
};

ENGINE_ENUM_MEMBERS(SkinType, {"None", 0}, {"Cable", 1}, {"PowerBox", 2})

// Shown in the skin screens only; it has no effect on price or order.
enum class SkinRarity : int32_t {
    Common = 0,
    Rare = 1,
    Legendary = 2,
};

ENGINE_ENUM_MEMBERS(SkinRarity, {"Common", 0}, {"Rare", 1}, {"Legendary", 2})

}  // namespace wirecity
