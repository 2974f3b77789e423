#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// How long a cable is; picks its stretch limit and its skin's decoration and tiling.
enum class CableLengthType : int32_t {
    None = 0,
    Micro = 1,
    Tiny = 2,
    Short = 3,
    Medium = 4,
    Long = 5,
};

ENGINE_ENUM_MEMBERS(CableLengthType, {"None", 0}, {"Micro", 1}, {"Tiny", 2}, {"Short", 3}, {"Medium", 4},
                    {"Long", 5})

}  // namespace wirecity
