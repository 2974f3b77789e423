#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Node;
}

namespace wirecity {

// Places nodes evenly along an arc from one point to another that rises height above the
// straight line at its middle: how wiring is laid between boards, boxes and signs.
void LayAlongArc(const std::vector<engine::Node*>& nodes, const engine::Vec3& from, const engine::Vec3& to, float height);

}  // namespace wirecity
