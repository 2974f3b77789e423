#pragma once
#include "engine/data/enum_info.h"

namespace wirecity {

// What a rewarded video is watched for.
enum class RewardedVideoType : int {
    None = 0,
    SkipSegment = 1,
    GoldGift = 2,
    MultiplyGold = 3,
    CityComplete = 4,
    DistrictComplete = 5,
};
ENGINE_ENUM_MEMBERS(RewardedVideoType, {"None", 0}, {"SkipSegment", 1}, {"GoldGift", 2}, {"MultiplyGold", 3},
                    {"CityComplete", 4}, {"DistrictComplete", 5})

}  // namespace wirecity
