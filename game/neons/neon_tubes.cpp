/*
 * Builds the mesh of a sign's glass tubes from flat strokes, with one submesh per part so that
 * each part can have its own material. Awake checks the size limits and then calls Rebuild, which
 * turns each stroke into a path with rounded corners and sweeps a tube along it. Rebuild itself
 * checks no limits.
 */
#include "game/neons/neon_tubes.h"

#include <algorithm>

#include "engine/data/load_error.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonTubes);

namespace {

// The stroke's points with every corner replaced by a short curve of the given radius.
std::vector<engine::Vec3> RoundedPath(const NeonStroke& stroke, engine::Vec2 offset, float cornerRadius) {
    std::vector<engine::Vec2> p;
    for (const engine::Vec2& q : stroke.points) {
        if (p.empty() || glm::length(q - p.back()) > 1e-5f) p.push_back(q + offset);
    }
    if (stroke.closed && p.size() > 2) {
        if (glm::length(p.front() - p.back()) < 1e-5f) p.pop_back();
        // Start and end halfway along the first side, so the closing corner is rounded too.
        const engine::Vec2 start = (p[0] + p[1]) * 0.5f;
        // A square of p0 to p3 becomes start, p1, p2, p3, p0, start: all four corners are now
        // inner points, and the loop below rounds inner points only.
        std::vector<engine::Vec2> loop{start};
        loop.insert(loop.end(), p.begin() + 1, p.end());
        loop.push_back(p[0]);
        loop.push_back(start);
        p = std::move(loop);
    }
    std::vector<engine::Vec3> out;
    if (p.size() < 2) return out;
    out.emplace_back(p.front(), 0.0f);
    constexpr int kCornerSteps = 4;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const engine::Vec2 a = p[i - 1], c = p[i], b = p[i + 1];
        // At most half of either side, so the curves at both ends of a side cannot overlap: a
        // radius of 0.2 on a side of 0.3 shrinks to 0.15.
        const float r = std::min({cornerRadius, glm::length(a - c) * 0.5f, glm::length(b - c) * 0.5f});
        const engine::Vec2 in = c + glm::normalize(a - c) * r;
        const engine::Vec2 outPoint = c + glm::normalize(b - c) * r;
        for (int s = 0; s <= kCornerSteps; ++s) {
            const float t = float(s) / float(kCornerSteps);
            // A quadratic curve that leaves one side at t = 0, is pulled towards the corner c and
            // meets the other side at t = 1.
            const engine::Vec2 q = (1 - t) * (1 - t) * in + 2 * (1 - t) * t * c + t * t * outPoint;
            out.emplace_back(q, 0.0f);
        }
    }
    out.emplace_back(p.back(), 0.0f);
    return out;
}

// A sign is a few words of glass: far beyond these, building its mesh would take the memory
// and time of the whole game.
constexpr int kMaxPart = 63;
// Counted over all strokes together. Rounding turns each inner point into five, so the finished
// path can be several times longer.
constexpr size_t kMaxPoints = 4096;
constexpr int kMaxSides = 32;

}  // namespace

void NeonTubes::Awake() {
    const std::string file = authoredFile().empty() ? node().Path() : authoredFile();
    const std::string at = authoredPointer() + "/fields";
    size_t points = 0;
    for (size_t i = 0; i < strokes.size(); ++i) {
        if (strokes[i].part > kMaxPart) {
            throw engine::LoadError(file, at + "/strokes/" + std::to_string(i) + "/part",
                                    "a part from 0 to " + std::to_string(kMaxPart));
        }
        points += strokes[i].points.size();
    }
    // The limits must be tested before Rebuild, which would otherwise already have built the
    // oversized mesh.
    if (points > kMaxPoints) {
        throw engine::LoadError(file, at + "/strokes",
                                "at most " + std::to_string(kMaxPoints) + " points in all, not " + std::to_string(points));
    }
    if (sides < 3 || sides > kMaxSides) {
        throw engine::LoadError(file, at + "/sides", "3 to " + std::to_string(kMaxSides) + " sides");
    }
    Rebuild();
}

size_t NeonTubes::partCount() const {
    size_t count = 0;
    // The highest part number plus one, not the number of strokes. A negative part counts as part
    // 0, and Rebuild has to treat it the same way.
    for (const NeonStroke& stroke : strokes) count = std::max(count, size_t(std::max(stroke.part, 0)) + 1);
    return count;
}

void NeonTubes::Rebuild() {
    _mesh.Clear();
    const size_t parts = partCount();
    for (size_t part = 0; part < parts; ++part) {
        // Opened even for a part that has no strokes, so that submesh and part numbers stay in
        // step: strokes of parts 0 and 2 give three submeshes, the middle one empty.
        _mesh.BeginSubMesh();
        for (const NeonStroke& stroke : strokes) {
            if (size_t(std::max(stroke.part, 0)) != part) continue;
            const std::vector<engine::Vec3> path = RoundedPath(stroke, offset, cornerRadius);
            // A stroke of fewer than two points has no length to sweep a tube along.
            if (path.size() < 2) continue;
            _mesh.Append(engine::meshes::Tube(path, radius, sides));
        }
        _mesh.EndSubMesh();
    }
    _mesh.MarkChanged();
}

}  // namespace wirecity
