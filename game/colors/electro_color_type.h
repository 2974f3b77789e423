#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// The kind of a colour-bearing object; picks which of a colour's materials it is drawn with.
ENGINE_ENUM(ElectroColorType,
    None = 0,
    Cable = 1,
    NeonCable = 2,
    Output = 3,
    Input = 4,
    NeonSpatial = 5,
    NeonFlat = 6,
)

}  // namespace wirecity
