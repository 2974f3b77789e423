/*
 * Holds the mesh container and builds the engine's shapes from code. A builder opens a submesh,
 * lets the Add helpers append vertices and indices, then closes it, which derives the index count
 * and gives the mesh a new version. Triangles run counterclockwise seen from the side their normal
 * points to, and the helpers and builders rely on this order. Outlines are 2D points,
 * counterclockwise seen from above, which OutlinePoint lays on the ground plane. Find builds
 * shapes by name on first request and keeps them for the rest of the program.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace engine {

void Bounds::Encapsulate(const Vec3& p) {
    // The first point sets both corners, so the values held while empty never widen the box.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& b) {
    // Without this check the placeholder corners of an empty box would be added as real points.
    if (b.empty) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
}

// Moves all eight corners and boxes them again, since after a rotation the old min and max need
// not be the extremes. The result can be larger than the tightest fit: a unit cube turned 45°
// about y becomes about 1.41 wide in x and z. The w component is dropped, so m must be affine.
Bounds Bounds::Transformed(const Mat4& m) const {
    Bounds out;
    if (empty) return out;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: i = 5 is binary 101 and gives max.x, min.y, max.z.
        const Vec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        out.Encapsulate(Vec3(m * Vec4(corner, 1.0f)));
    }
    return out;
}

// One counter serves all meshes, so a number handed out here is not given to another mesh or to an
// earlier state of the same one.
uint64_t Mesh::NextVersion() {
    static uint64_t counter = 0;
    return ++counter;
}

void Mesh::MarkChanged() { _version = NextVersion(); }

// The count stays 0 until EndSubMesh, so triangles added in between are not yet part of any range.
void Mesh::BeginSubMesh() { submeshes.push_back({uint32_t(indices.size()), 0}); }

void Mesh::EndSubMesh() {
    if (submeshes.empty()) BeginSubMesh();
    // A submesh that began at index 36 gets a count of 24 if the mesh now has 60 indices.
    submeshes.back().indexCount = uint32_t(indices.size()) - submeshes.back().firstIndex;
    MarkChanged();
}

// Walks all vertices on each call, so keep the result when it is needed often. A mesh without
// vertices gives empty bounds.
Bounds Mesh::bounds() const {
    Bounds b;
    for (const Vertex& v : vertices) b.Encapsulate(v.position);
    return b;
}

void Mesh::Clear() {
    vertices.clear();
    indices.clear();
    submeshes.clear();
    MarkChanged();
}

// Adds the triangles of other to the submesh that is open here; its own submesh ranges are not
// copied. other must be a different mesh, because the loops read its arrays while these grow.
void Mesh::Append(const Mesh& other, const Mat4& transform) {
    // Taken before vertices are added: with 24 present, index 3 of other becomes 27.
    const uint32_t base = uint32_t(vertices.size());
    // The inverse transpose keeps normals at right angles to surfaces under uneven scaling. The
    // transform must be invertible, so no axis may be scaled to 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (Vertex v : other.vertices) {
        v.position = Vec3(transform * Vec4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices) indices.push_back(base + i);
    MarkChanged();
}

namespace meshes {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Takes the corners in order round the quad; both triangles share the diagonal a to c and keep the
// same winding.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back({p, n, uv, Color{}});
    return uint32_t(m.vertices.size() - 1);
}

// A flat face with corners centre + (±u ± v), facing u × v.
void AddFace(Mesh& m, const Vec3& centre, const Vec3& u, const Vec3& v) {
    // u and v are half the edges and must be neither zero nor parallel, or there is no normal.
    // Swapping them turns the face round.
    const Vec3 n = glm::normalize(glm::cross(u, v));
    const uint32_t a = AddVertex(m, centre - u - v, n, {0, 0});
    const uint32_t b = AddVertex(m, centre + u - v, n, {1, 0});
    const uint32_t c = AddVertex(m, centre + u + v, n, {1, 1});
    const uint32_t d = AddVertex(m, centre - u + v, n, {0, 1});
    AddQuad(m, a, b, c, d);
}

// Each face has four vertices of its own, 24 in all, so that normals stay flat instead of being
// shared at the edges.
void AddBox(Mesh& m, const Vec3& centre, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // v must lie in the face, so the top and bottom cannot use the y axis. With u = v × n, u ×
        // v gives n again: for n = +x, v is +y and u is -z.
        const Vec3 v = n.y > 0.5f ? Vec3(0, 0, -1) : n.y < -0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 u = glm::cross(v, n);
        AddFace(m, centre + n * h, u * h, v * h);
    }
}

// Side wall and caps of a cylinder along y from y0 to y1.
void AddCylinder(Mesh& m, float radius, float y0, float y1, int sides, bool caps) {
    sides = std::max(sides, 3);
    const uint32_t base = uint32_t(m.vertices.size());
    // Runs one step past the last side: the first column is repeated with u = 1, otherwise the
    // last strip would squeeze the whole texture backwards.
    for (int i = 0; i <= sides; ++i) {
        const float a = kTau * float(i) / float(sides);
        const Vec3 n(std::sin(a), 0.0f, std::cos(a));
        const float u = float(i) / float(sides);
        AddVertex(m, n * radius + Vec3(0, y0, 0), n, {u, 0});
        AddVertex(m, n * radius + Vec3(0, y1, 0), n, {u, 1});
    }
    for (int i = 0; i < sides; ++i) {
        // Columns are stored as bottom, top pairs, so column i starts at base + 2i and the next
        // one two further on.
        const uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        AddQuad(m, b0, b1, t1, t0);
    }
    if (!caps) return;
    // The caps need their own ring, because their normals point along y while those of the wall
    // point outwards.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? y1 : y0;
        const Vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        const uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t ring = uint32_t(m.vertices.size());
        for (int i = 0; i <= sides; ++i) {
            const float a = kTau * float(i) / float(sides);
            AddVertex(m, {radius * std::sin(a), y, radius * std::cos(a)}, n,
                      {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < sides; ++i) {
            // The ring runs counterclockwise seen from above, so the bottom cap swaps two corners
            // to face down.
            if (cap == 0) m.indices.insert(m.indices.end(), {centre, ring + i, ring + i + 1});
            else m.indices.insert(m.indices.end(), {centre, ring + i + 1, ring + i});
        }
    }
}

Mat4 AlongZ(float z0) {
    // Carries the y axis onto z, then moves along it.
    return glm::translate(Mat4(1.0f), Vec3(0, 0, z0)) * glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0));
}

// Negating the second coordinate keeps a counterclockwise outline counterclockwise when seen from
// above, so its triangles face up.
Vec3 OutlinePoint(const Vec2& p, float y) { return {p.x, y, -p.y}; }

// Makes a fan from the average of the points, so each edge must be visible from there, as in a
// convex outline. The outline must not be empty. lo and hi set the texture's extent and may be
// larger than the outline itself.
void AddFlatPolygon(Mesh& m, std::span<const Vec2> outline, float y, const Vec2& lo, const Vec2& hi) {
    const Vec3 n(0, 1, 0);
    Vec2 centre(0.0f);
    for (const Vec2& p : outline) centre += p;
    centre /= float(outline.size());
    auto uv = [&](const Vec2& p) { return (p - lo) / glm::max(hi - lo, Vec2(1e-4f)); };
    const uint32_t c = AddVertex(m, OutlinePoint(centre, y), n, uv(centre));
    const uint32_t first = uint32_t(m.vertices.size());
    for (const Vec2& p : outline) AddVertex(m, OutlinePoint(p, y), n, uv(p));
    const uint32_t count = uint32_t(outline.size());
    // The modulo joins the last corner to the first.
    for (uint32_t i = 0; i < count; ++i) m.indices.insert(m.indices.end(), {c, first + i, first + (i + 1) % count});
}

// Goes counterclockwise from startDegrees: with 90 the first corner is (0, radius).
std::vector<Vec2> RegularPolygon(int sides, float radius, float startDegrees) {
    std::vector<Vec2> out;
    for (int i = 0; i < sides; ++i) {
        const float a = glm::radians(startDegrees) + kTau * float(i) / float(sides);
        out.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return out;
}

std::vector<Vec2> Rect(float w, float d) {
    return {{-w / 2, -d / 2}, {w / 2, -d / 2}, {w / 2, d / 2}, {-w / 2, d / 2}};
}

}  // namespace

Mesh Box(const Vec3& size) {
    Mesh m;
    m.BeginSubMesh();
    AddBox(m, Vec3(0.0f), size);
    m.EndSubMesh();
    return m;
}

Mesh Quad(const Vec2& size) {
    Mesh m;
    m.BeginSubMesh();
    AddFace(m, Vec3(0.0f), Vec3(size.x * 0.5f, 0, 0), Vec3(0, size.y * 0.5f, 0));
    m.EndSubMesh();
    return m;
}

Mesh Plane(const Vec2& size, int divisions) {
    divisions = std::max(divisions, 1);
    Mesh m;
    m.BeginSubMesh();
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            const Vec2 uv(float(x) / float(divisions), float(z) / float(divisions));
            // z falls as uv.y grows, which makes the quads below face up. With 2 divisions there
            // are 9 vertices and 8 triangles.
            AddVertex(m, {(uv.x - 0.5f) * size.x, 0, (0.5f - uv.y) * size.y}, {0, 1, 0}, uv);
        }
    }
    const uint32_t row = uint32_t(divisions + 1);
    for (uint32_t z = 0; z < uint32_t(divisions); ++z) {
        for (uint32_t x = 0; x < uint32_t(divisions); ++x) {
            const uint32_t a = z * row + x;
            AddQuad(m, a, a + 1, a + row + 1, a + row);
        }
    }
    m.EndSubMesh();
    return m;
}

Mesh Cylinder(float radius, float height, int sides) {
    Mesh m;
    m.BeginSubMesh();
    AddCylinder(m, radius, -height * 0.5f, height * 0.5f, sides, true);
    m.EndSubMesh();
    return m;
}

// Rows run from the top pole to the bottom one. Each has segments + 1 vertices, so the texture
// seam has both u = 0 and u = 1, and the poles are repeated for each column.
Mesh Sphere(float radius, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    Mesh m;
    m.BeginSubMesh();
    for (int r = 0; r <= rings; ++r) {
        const float theta = std::numbers::pi_v<float> * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = kTau * float(s) / float(segments);
            const Vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            AddVertex(m, n * radius, n, {float(s) / float(segments), 1.0f - float(r) / float(rings)});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t r = 0; r < uint32_t(rings); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t a = r * row + s;
            // Goes down first and then across, which faces outwards. In the rows at the poles one
            // triangle of each quad has no area.
            AddQuad(m, a, a + row, a + row + 1, a + 1);
        }
    }
    m.EndSubMesh();
    return m;
}

// Rebuilds m in place as a tube with the wall in the first submesh and both end caps in the
// second. With fewer than two distinct points m is left empty, without submeshes, so callers must
// not count on two.
void BuildTube(Mesh& m, std::span<const Vec3> points, float radius, int sides) {
    m.Clear();
    sides = std::max(sides, 3);
    // Drop repeated points: they have no direction.
    std::vector<Vec3> path;
    for (const Vec3& p : points) {
        if (path.empty() || glm::length(p - path.back()) > 1e-5f) path.push_back(p);
    }
    if (path.size() < 2) return;
    const size_t count = path.size();
    std::vector<float> along(count, 0.0f);
    // Texture u follows distance rather than point number: points at 0, 1 and 4 along a line get u
    // = 0, 0.25 and 1.
    for (size_t i = 1; i < count; ++i) along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
    const float length = along.back();

    std::vector<Vec3> tangents(count);
    for (size_t i = 0; i < count; ++i) {
        // Inner points take the direction between their neighbours, which tilts the ring halfway
        // into the bend; the two ends use their single segment.
        const Vec3 d = path[std::min(i + 1, count - 1)] - path[i > 0 ? i - 1 : 0];
        tangents[i] = glm::normalize(d);
    }
    // Parallel transport keeps the rings from twisting where the path bends.
    const Vec3 t0 = tangents[0];
    // Any direction across the path will do to start. The y axis serves as reference unless the
    // path is nearly vertical, where the cross product would shrink towards zero.
    Vec3 normal = std::abs(t0.y) < 0.9f ? glm::normalize(glm::cross(t0, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
    std::vector<Vec3> normals(count), binormals(count);
    for (size_t i = 0; i < count; ++i) {
        const Vec3 t = tangents[i];
        // Removes the part along the new tangent and keeps the rest of the previous ring's normal,
        // so each ring turns only as far as the path does.
        normal = normal - t * glm::dot(t, normal);
        // Nothing is left when the path turns straight into the old normal, so a new one is chosen
        // as at the start.
        if (glm::length(normal) < 1e-5f) normal = std::abs(t.y) < 0.9f ? glm::cross(t, Vec3(0, 1, 0)) : Vec3(1, 0, 0);
        normal = glm::normalize(normal);
        normals[i] = normal;
        binormals[i] = glm::cross(t, normal);
    }

    m.BeginSubMesh();
    const uint32_t ringSize = uint32_t(sides + 1);
    for (size_t i = 0; i < count; ++i) {
        const float u = length > 0.0f ? along[i] / length : 0.0f;
        for (int j = 0; j <= sides; ++j) {
            const float a = kTau * float(j) / float(sides);
            // normal and binormal span the plane across the path, so n is a unit vector pointing
            // out from the centre line.
            const Vec3 n = normals[i] * std::cos(a) + binormals[i] * std::sin(a);
            AddVertex(m, path[i] + n * radius, n, {u, float(j) / float(sides)});
        }
    }
    for (uint32_t i = 0; i + 1 < count; ++i) {
        for (uint32_t j = 0; j < uint32_t(sides); ++j) {
            const uint32_t a = i * ringSize + j;
            AddQuad(m, a, a + 1, a + ringSize + 1, a + ringSize);
        }
    }
    m.EndSubMesh();

    m.BeginSubMesh();
    for (int end = 0; end < 2; ++end) {
        const size_t i = end == 0 ? 0 : count - 1;
        const Vec3 n = end == 0 ? -tangents[i] : tangents[i];
        const float u = end == 0 ? 0.0f : 1.0f;
        const uint32_t centre = AddVertex(m, path[i], n, {u, 0.5f});
        const uint32_t ring = uint32_t(m.vertices.size());
        for (int j = 0; j <= sides; ++j) {
            const float a = kTau * float(j) / float(sides);
            AddVertex(m, path[i] + (normals[i] * std::cos(a) + binormals[i] * std::sin(a)) * radius, n,
                      {u, float(j) / float(sides)});
        }
        for (uint32_t j = 0; j < uint32_t(sides); ++j) {
            // The ring runs counterclockwise about the tangent, so only the far cap can use it in
            // that order; the near one faces backwards.
            if (end == 1) m.indices.insert(m.indices.end(), {centre, ring + j, ring + j + 1});
            else m.indices.insert(m.indices.end(), {centre, ring + j + 1, ring + j});
        }
    }
    m.EndSubMesh();
}

Mesh Tube(std::span<const Vec3> points, float radius, int sides) {
    Mesh m;
    BuildTube(m, points, radius, sides);
    return m;
}

// Raises a counterclockwise, convex outline from y = 0 to height. The first submesh is the body:
// walls, rim and bottom. The second is the lit face, so it can be drawn with another material.
// Fewer than three points give an empty mesh; otherwise the outline must have some extent in both
// directions, since the texture coordinates divide by it.
Mesh Prism(std::span<const Vec2> outline, float height) {
    Mesh m;
    if (outline.size() < 3) return m;
    Vec2 lo = outline[0], hi = outline[0];
    for (const Vec2& p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Vec2 centre(0.0f);
    for (const Vec2& p : outline) centre += p;
    centre /= float(outline.size());
    // The lit face is inset, leaving a rim of the body around it.
    const float rim = 0.12f * std::min(hi.x - lo.x, hi.y - lo.y);
    std::vector<Vec2> inset;
    for (const Vec2& p : outline) {
        const Vec2 d = p - centre;
        const float len = glm::length(d);
        // Pulls each corner towards the centre by rim, so (0.8, 0.4) moves to about (0.714,
        // 0.357). The strip along straight sides is therefore narrower than rim. A corner closer
        // than rim lands on the centre instead of passing it.
        inset.push_back(len > rim ? centre + d * ((len - rim) / len) : centre);
    }
    const size_t count = outline.size();

    m.BeginSubMesh();
    float perimeter = 0.0f;
    for (size_t i = 0; i < count; ++i) perimeter += glm::length(outline[(i + 1) % count] - outline[i]);
    float walked = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % count];
        const Vec2 e = b - a;
        // This is the edge turned clockwise, with the sign change of OutlinePoint applied: an edge
        // along +x gets the normal +z, away from the body.
        const Vec3 n = glm::normalize(Vec3(e.y, 0.0f, e.x));
        // u runs once round the whole outline, so the four walls of a square each take a quarter
        // of the texture.
        const float u0 = walked / perimeter, u1 = (walked + glm::length(e)) / perimeter;
        walked += glm::length(e);
        const uint32_t v0 = AddVertex(m, OutlinePoint(a, 0), n, {u0, 0});
        const uint32_t v1 = AddVertex(m, OutlinePoint(b, 0), n, {u1, 0});
        const uint32_t v2 = AddVertex(m, OutlinePoint(b, height), n, {u1, 1});
        const uint32_t v3 = AddVertex(m, OutlinePoint(a, height), n, {u0, 1});
        AddQuad(m, v0, v1, v2, v3);
    }
    // Rim between the outline and the lit face.
    for (size_t i = 0; i < count; ++i) {
        const size_t k = (i + 1) % count;
        const Vec3 n(0, 1, 0);
        const uint32_t a = AddVertex(m, OutlinePoint(outline[i], height), n, (outline[i] - lo) / (hi - lo));
        const uint32_t b = AddVertex(m, OutlinePoint(outline[k], height), n, (outline[k] - lo) / (hi - lo));
        const uint32_t c = AddVertex(m, OutlinePoint(inset[k], height), n, (inset[k] - lo) / (hi - lo));
        const uint32_t d = AddVertex(m, OutlinePoint(inset[i], height), n, (inset[i] - lo) / (hi - lo));
        AddQuad(m, a, b, c, d);
    }
    // Bottom, facing down.
    {
        const uint32_t first = uint32_t(m.vertices.size());
        for (const Vec2& p : outline) AddVertex(m, OutlinePoint(p, 0), {0, -1, 0}, (p - lo) / (hi - lo));
        // A fan from the first corner, with two corners swapped so that it faces down.
        for (uint32_t i = 1; i + 1 < count; ++i) m.indices.insert(m.indices.end(), {first, first + i + 1, first + i});
    }
    m.EndSubMesh();

    m.BeginSubMesh();
    // Sits slightly above the plane of the rim. Passing the full outline's lo and hi lets the
    // texture continue from the rim without a jump.
    AddFlatPolygon(m, inset, height + 0.004f, lo, hi);
    m.EndSubMesh();
    return m;
}

// The span points to a static array, so it stays valid. A name added here also needs an outline in
// PrismOutline, or Names will list a mesh that Find cannot build.
std::span<const std::string_view> PrismShapes() {
    static constexpr std::string_view shapes[] = {"Rectangle", "Square", "Tiny", "Floor", "Triangle", "Rhomb", "Hexagon"};
    return shapes;
}

// An unknown shape gives an empty outline, which Find takes as no such mesh. The points must stay
// counterclockwise for Prism.
std::vector<Vec2> PrismOutline(std::string_view shape) {
    if (shape == "Rectangle") return Rect(1.6f, 0.8f);
    if (shape == "Square") return Rect(1.0f, 1.0f);
    if (shape == "Tiny") return Rect(0.5f, 0.5f);
    if (shape == "Floor") return Rect(1.4f, 1.4f);
    if (shape == "Triangle") return RegularPolygon(3, 0.7f, 90.0f);
    if (shape == "Rhomb") return {{0.0f, -0.6f}, {0.45f, 0.0f}, {0.0f, 0.6f}, {-0.45f, 0.0f}};
    if (shape == "Hexagon") return RegularPolygon(6, 0.6f, 0.0f);
    return {};
}

float PrismHeight(std::string_view shape) {
    if (shape == "Floor") return 0.12f;
    if (shape == "Tiny") return 0.3f;
    return 0.45f;
}

// The body ends at z = 0 with the collar over its last 0.06, and the pin reaches on to z = 0.16.
// The pin is a submesh of its own.
Mesh Plug() {
    Mesh m;
    m.BeginSubMesh();
    Mesh body;
    AddCylinder(body, 0.12f, 0.0f, 0.32f, 20, true);
    m.Append(body, AlongZ(-0.32f));
    Mesh collar;
    AddCylinder(collar, 0.15f, 0.0f, 0.06f, 20, true);
    m.Append(collar, AlongZ(-0.06f));
    m.EndSubMesh();
    m.BeginSubMesh();
    Mesh pin;
    AddCylinder(pin, 0.035f, 0.0f, 0.16f, 12, true);
    m.Append(pin, AlongZ(0.0f));
    m.EndSubMesh();
    return m;
}

// The plate's front face lies at z = 0 and the collar stands out to z = 0.06. The hole is a thin
// disc, not a cut.
Mesh Socket() {
    Mesh m;
    m.BeginSubMesh();
    AddBox(m, {0, 0, -0.04f}, {0.5f, 0.5f, 0.08f});
    Mesh collar;
    AddCylinder(collar, 0.17f, 0.0f, 0.06f, 24, true);
    m.Append(collar, AlongZ(0.0f));
    m.EndSubMesh();
    m.BeginSubMesh();
    Mesh hole;
    AddCylinder(hole, 0.05f, 0.0f, 0.004f, 12, true);
    // Starts on the collar's front and ends 0.004 beyond it, so the visible disc is not in the
    // same plane as the collar's cap.
    m.Append(hole, AlongZ(0.06f));
    m.EndSubMesh();
    return m;
}

// Returns a shared mesh that the cache owns. Each sits behind its own pointer and none is removed,
// so results stay valid as the cache grows. An unknown name gives null and is not stored.
const Mesh* Find(std::string_view name) {
    static std::map<std::string, std::unique_ptr<Mesh>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::unique_ptr<Mesh> made;
    if (name == "box") made = std::make_unique<Mesh>(Box());
    else if (name == "quad") made = std::make_unique<Mesh>(Quad());
    else if (name == "plane") made = std::make_unique<Mesh>(Plane());
    else if (name == "cylinder") made = std::make_unique<Mesh>(Cylinder());
    else if (name == "sphere") made = std::make_unique<Mesh>(Sphere());
    else if (name == "plug") made = std::make_unique<Mesh>(Plug());
    else if (name == "socket") made = std::make_unique<Mesh>(Socket());
    else if (name.starts_with("prism/")) {
        // Skips the six characters of "prism/", so "prism/Tiny" looks up "Tiny" and gets a height
        // of 0.3.
        const std::string_view shape = name.substr(6);
        const std::vector<Vec2> outline = PrismOutline(shape);
        if (!outline.empty()) made = std::make_unique<Mesh>(Prism(outline, PrismHeight(shape)));
    }
    if (!made) return nullptr;
    return cache.emplace(std::string(name), std::move(made)).first->second.get();
}

std::vector<std::string> Names() {
    // These must match the names tested in Find, as nothing ties the two lists together.
    std::vector<std::string> names = {"box", "quad", "plane", "cylinder", "sphere", "plug", "socket"};
    for (std::string_view shape : PrismShapes()) names.push_back("prism/" + std::string(shape));
    return names;
}

}  // namespace meshes
}  // namespace engine
