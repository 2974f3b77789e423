/*
 * Builds a tube along a chain of nodes and keeps it until the chain or a setting changes. DrawMesh
 * goes through BakeMesh, which collects the bones' world positions, lets Moved compare them with
 * those of the last build and, if needed, lays a smooth path through them for BuildTube. The
 * _baked fields describe the mesh as it stands, so they change only together with it.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer);

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend between them.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

// Compares with the last build and not the last frame, so slow drift adds up until it passes the
// limit. Squared lengths spare a root per bone.
bool SkinnedMeshRenderer::Moved(const std::vector<Vec3>& points) const {
    if (points.size() != _bakedPoints.size()) return true;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 d = points[i] - _bakedPoints[i];
        if (glm::dot(d, d) > kRebuildDistance * kRebuildDistance) return true;
    }
    return false;
}

const Mesh* SkinnedMeshRenderer::DrawMesh() {
    const Mesh& m = BakeMesh();
    return m.indices.empty() ? nullptr : &m;
}

const Mesh& SkinnedMeshRenderer::BakeMesh() {
    std::vector<Vec3> points;
    points.reserve(bones.size());
    for (const Node* bone : bones) {
        // Null bones are skipped, and the tube runs straight on to the next one present.
        if (bone) points.push_back(bone->position());
    }
    if (!Moved(points) && radius == _bakedRadius && sides == _bakedSides && smoothing == _bakedSmoothing) return _mesh;
    _bakedPoints = points;
    _bakedRadius = radius;
    _bakedSides = sides;
    _bakedSmoothing = smoothing;

    std::vector<Vec3> path;
    // A smoothing of 3 gives four steps per piece, at t = 0, 0.25, 0.5 and 0.75, so three bones
    // make 2 * 4 + 1 = 9 path points. Negative values count as 0.
    const int steps = std::max(smoothing, 0) + 1;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // The chain's ends have no outer neighbour, so the end point itself stands in for it.
        const Vec3& p0 = points[i > 0 ? i - 1 : 0];
        const Vec3& p3 = points[std::min(i + 2, points.size() - 1)];
        for (int s = 0; s < steps; ++s) {
            path.push_back(CatmullRom(p0, points[i], points[i + 1], p3, float(s) / float(steps)));
        }
    }
    // Each piece stops short of its end, which the next one starts with, so the last bone is added
    // here.
    if (!points.empty()) path.push_back(points.back());
    meshes::BuildTube(_mesh, path, radius, sides);
    return _mesh;
}

// Sums the straight distances between bones, not the smoothed curve, and reads their current
// positions rather than the baked ones.
float SkinnedMeshRenderer::length() const {
    float total = 0.0f;
    const Node* previous = nullptr;
    for (const Node* bone : bones) {
        if (!bone) continue;
        if (previous) total += glm::length(bone->position() - previous->position());
        previous = bone;
    }
    return total;
}

}  // namespace engine
