#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

ENGINE_ENUM(SkinType,
    None = 0,
    Cable = 1,
    PowerBox = 2,
)

// Shown in the skin screens only; it has no effect on price or order.
ENGINE_ENUM(SkinRarity,
    Common = 0,
    Rare = 1,
    Legendary = 2,
)

}  // namespace wirecity
