#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// The theme of a city.
ENGINE_ENUM(DistrictType,
    None = 0,
    CityBig = 1,
    CitySmall = 2,
    ThemePark = 3,
    WildWest = 4,
    Farm = 5,
)

}  // namespace wirecity
