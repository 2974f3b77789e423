#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// The kind of a colour-bearing object; picks which of a colour's materials it is drawn with.
enum class ElectroColorType : int32_t {
    None = 0,
    Cable = 1,
    NeonCable = 2,
    Output = 3,
    Input = 4,
    NeonSpatial = 5,
    NeonFlat = 6,
};

ENGINE_ENUM_MEMBERS(ElectroColorType, {"None", 0}, {"Cable", 1}, {"NeonCable", 2}, {"Output", 3}, {"Input", 4},
                    {"NeonSpatial", 5}, {"NeonFlat", 6})

}  // namespace wirecity
