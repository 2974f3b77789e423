#pragma once
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Node;
}

namespace wirecity {

// Places nodes evenly along an arc from one point to another that rises height above the
// straight line at its middle: how wiring is laid between boards, boxes and signs.
void LayAlongArc(const std::vector<engine::Node*>& nodes, const engine::Vec3& from, const engine::Vec3& to, float height);

// count points evenly spaced by length along the polyline through corners, each inner corner
// rounded off by a curve that leaves the straight runs up to radius before and after it (never
// more than half a run), so the path stays inside the corner: how wiring is led around a board.
std::vector<engine::Vec3> RoundedPath(std::span<const engine::Vec3> corners, float radius, size_t count);

// Places nodes, in order, along RoundedPath(corners, radius, nodes.size()).
void LayAlongRoundedPath(const std::vector<engine::Node*>& nodes, std::span<const engine::Vec3> corners, float radius);

}  // namespace wirecity
