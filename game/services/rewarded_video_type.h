#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// The kind of a rewarded video, sent with its show and its analytics.
ENGINE_ENUM(RewardedVideoType,
    None = 0,
    SkipSegment = 1,
    GoldGift = 2,
    MultiplyGold = 3,
    CityComplete = 4,
    DistrictComplete = 5,
)

}  // namespace wirecity
