/*
 * Turns a start, an end or a list of corners into evenly spread positions and moves nodes onto
 * them. LayAlongArc computes each position directly from the node's index. LayAlongRoundedPath
 * goes through RoundedPath, which first builds a fine polyline with curved corners and then walks
 * it by length. Null nodes are skipped but still use up their place, so the spacing of the others
 * doesn't change.
 */
#include "game/neons/neon_wire_path.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace wirecity {

void LayAlongArc(const std::vector<engine::Node*>& nodes, const engine::Vec3& from, const engine::Vec3& to, float height) {
    if (nodes.empty()) return;
    const size_t last = nodes.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        // A single node would divide by zero here, so it is put at the start.
        const float t = last == 0 ? 0.0f : float(i) / float(last);
        // The factor 4t(1 - t) is 0 at both ends and 1 in the middle: five nodes rise by 0, 0.75,
        // 1, 0.75 and 0 times height.
        const engine::Vec3 p = glm::mix(from, to, t) + engine::Vec3(0.0f, height * 4.0f * t * (1.0f - t), 0.0f);
        if (nodes[i]) nodes[i]->SetPosition(p);
    }
}

std::vector<engine::Vec3> RoundedPath(std::span<const engine::Vec3> corners, float radius, size_t count) {
    std::vector<engine::Vec3> points;
    if (count == 0 || corners.empty()) return points;
    // A fine polyline: the straight runs, and a quadratic curve through each inner corner.
    constexpr int kCurveSteps = 12;
    std::vector<engine::Vec3> line{corners.front()};
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const engine::Vec3 in = corners[i - 1] - corners[i];
        const engine::Vec3 out = corners[i + 1] - corners[i];
        // Half of each neighbouring run is the limit, so the curves of two adjacent corners can
        // meet but not overlap.
        const float r = std::min({std::max(radius, 0.0f), glm::length(in) * 0.5f, glm::length(out) * 0.5f});
        // Catches a zero radius and a corner that coincides with its neighbour, whose zero-length
        // direction can't be normalized.
        if (r <= 0.0f) {
            line.push_back(corners[i]);
            continue;
        }
        const engine::Vec3 a = corners[i] + glm::normalize(in) * r;
        const engine::Vec3 b = corners[i] + glm::normalize(out) * r;
        for (int s = 0; s <= kCurveSteps; ++s) {
            const float t = float(s) / float(kCurveSteps);
            line.push_back((1.0f - t) * (1.0f - t) * a + 2.0f * t * (1.0f - t) * corners[i] + t * t * b);
        }
    }
    if (corners.size() > 1) line.push_back(corners.back());

    std::vector<float> along(line.size(), 0.0f);
    for (size_t i = 1; i < line.size(); ++i) along[i] = along[i - 1] + glm::distance(line[i - 1], line[i]);
    const float total = along.back();
    size_t piece = 1;
    // The wanted length only grows with k, so piece never has to step back. With a total of 8 and
    // 5 points the lengths are 0, 2, 4, 6 and 8.
    for (size_t k = 0; k < count; ++k) {
        const float at = count == 1 ? 0.0f : total * float(k) / float(count - 1);
        while (piece + 1 < line.size() && along[piece] < at) ++piece;
        if (line.size() == 1 || total <= 0.0f) {
            points.push_back(line.front());
            continue;
        }
        const float length = along[piece] - along[piece - 1];
        // Pieces of no length occur where two curves meet halfway along a run; they take their end
        // point instead of dividing by zero.
        const float t = length > 0.0f ? std::clamp((at - along[piece - 1]) / length, 0.0f, 1.0f) : 1.0f;
        points.push_back(glm::mix(line[piece - 1], line[piece], t));
    }
    return points;
}

void LayAlongRoundedPath(const std::vector<engine::Node*>& nodes, std::span<const engine::Vec3> corners, float radius) {
    const std::vector<engine::Vec3> points = RoundedPath(corners, radius, nodes.size());
    // RoundedPath returns one point per node, or none without corners, in which case the nodes
    // stay where they are.
    for (size_t i = 0; i < points.size(); ++i) {
        if (nodes[i]) nodes[i]->SetPosition(points[i]);
    }
}

}  // namespace wirecity
