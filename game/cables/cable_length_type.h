#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// How long a cable is; picks its stretch limit and its skin's decoration and tiling.
ENGINE_ENUM(CableLengthType,
    None = 0,
    Micro = 1,
    Tiny = 2,
    Short = 3,
    Medium = 4,
    Long = 5,
)

}  // namespace wirecity
