#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// The shape of a power box; picks its skin model.
ENGINE_ENUM(ColorTargetType,
    None = 0,
    Rectangle = 1,
    Square = 2,
    Tiny = 3,
    Floor = 4,
    Triangle = 5,
    Rhomb = 6,
    Hexagon = 7,
)

}  // namespace wirecity
