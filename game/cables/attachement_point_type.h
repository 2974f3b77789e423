#pragma once
#include <cstdint>

#include "engine/data/enum_info.h"

namespace wirecity {

// What an authored socket belongs to; nothing decides on it.
ENGINE_ENUM(AttachementPointType,
    Cable = 0,
    Input = 1,
    Output = 2,
)

}  // namespace wirecity
