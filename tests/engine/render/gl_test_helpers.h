#pragma once
#include "engine/app/loaded_libraries.h"

namespace engine::testing {

inline void PinGraphicsDriver() { PinLoadedLibraries(); }

}  // namespace engine::testing
