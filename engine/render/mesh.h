#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
    Color color;  // multiplies the material's colour; particles and text carry theirs here
};

// An axis-aligned box; empty until a point is added.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool empty = true;

    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    // The box around this one carried by a matrix.
    Bounds Transformed(const Mat4& m) const;
};

// A range of indices drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Triangles with positions, normals and texture coordinates, split into submeshes.
class Mesh {
public:
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> submeshes;

    // Starts a new submesh at the current end of the index list.
    void BeginSubMesh();
    // Ends the open submesh; call after adding its indices.
    void EndSubMesh();
    size_t subMeshCount() const { return submeshes.size(); }
    Bounds bounds() const;
    void Clear();
    // Unique across all meshes and changes, so the pipeline knows when to upload again.
    uint64_t version() const { return _version; }
    void MarkChanged();
    // Appends another mesh's triangles into the open submesh, moved by a matrix.
    void Append(const Mesh& other, const Mat4& transform = Mat4(1.0f));

private:
    uint64_t _version = NextVersion();
    static uint64_t NextVersion();
};

// Generated shapes, centred on the origin unless said otherwise, y up.
namespace meshes {

Mesh Box(const Vec3& size = Vec3(1.0f));
Mesh Quad(const Vec2& size = Vec2(1.0f));  // in the x-y plane, facing +z
Mesh Plane(const Vec2& size = Vec2(10.0f), int divisions = 10);  // in the x-z plane, facing +y
Mesh Cylinder(float radius = 0.5f, float height = 1.0f, int sides = 24);  // along y
Mesh Sphere(float radius = 0.5f, int rings = 16, int segments = 24);
// A closed tube through points: u runs 0 to 1 along the length, v around it. Submesh 0 is
// the wall, submesh 1 the two end caps.
Mesh Tube(std::span<const Vec3> points, float radius, int sides);
void BuildTube(Mesh& mesh, std::span<const Vec3> points, float radius, int sides);
// An upright prism over an outline in the x-z plane, standing on y = 0: submesh 0 is the body,
// submesh 1 the top face (the part that lights up).
Mesh Prism(std::span<const Vec2> outline, float height);
// The power-box shapes by name: Rectangle, Square, Tiny, Floor, Triangle, Rhomb, Hexagon.
std::span<const std::string_view> PrismShapes();
std::vector<Vec2> PrismOutline(std::string_view shape);
float PrismHeight(std::string_view shape);
// A cable plug pointing along +z: submesh 0 the body, submesh 1 the male pin.
Mesh Plug();
// A wall socket facing +z: submesh 0 the plate and collar, submesh 1 the hole.
Mesh Socket();

// A shared mesh by name ("box", "quad", "plane", "cylinder", "sphere", "plug", "socket",
// "prism/Hexagon", ...), made on first use; nullptr for an unknown name.
const Mesh* Find(std::string_view name);
std::vector<std::string> Names();

}  // namespace meshes
}  // namespace engine
