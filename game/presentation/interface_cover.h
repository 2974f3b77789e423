#pragma once
#include <vector>

#include "game/presentation/board_framing.h"

namespace engine {
class Canvas;
}

namespace wirecity {

// The parts of the view the interface hides: the rectangle of every widget drawn at least half
// opaque, in viewport fractions. Veils drawn thinner than that (a screen's dimming backdrop)
// leave what lies beneath in sight.
std::vector<ViewRect> InterfaceCover(const engine::Canvas& canvas);

}  // namespace wirecity
