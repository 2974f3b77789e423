/*
 * Keeps one set of GL objects per mesh, keyed by the mesh's address, and makes them the first time
 * that mesh is bound. Bind stamps the entry with the frame, binds its vertex array and compares
 * versions; on a mismatch it splits the vertices into shapes and colours and uploads them. Shapes
 * are sent on each version change, while colours and indices are compared with the copies kept
 * from the last upload. CollectGarbage reads the same frame stamps, so both calls must be given
 * one rising frame counter.
 */
#include "engine/render/mesh_cache.h"

#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/gl_state.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {

// The shape of a vertex, sent whenever a mesh changes; its colour, which a moving tube keeps,
// goes in a buffer of its own and is sent only when it changes.
struct ShapeVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

}  // namespace

struct MeshCache::GpuMesh {
    GLuint vao = 0, shapes = 0, colors = 0, ibo = 0;
    uint64_t version = 0;
    std::vector<Color> colorData;    // what the colour buffer holds
    std::vector<uint32_t> indices;  // what the index buffer holds
    uint64_t lastUsed = 0;
    ~GpuMesh() {
        glDeleteBuffers(1, &shapes);
        glDeleteBuffers(1, &colors);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

MeshCache::MeshCache(GlState& gl) : _gl(gl) {}
MeshCache::~MeshCache() = default;

void MeshCache::Bind(const Mesh& mesh, uint64_t frame) {
    auto& slot = _meshes[&mesh];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->shapes);
        glGenBuffers(1, &slot->colors);
        glGenBuffers(1, &slot->ibo);
        // The vertex array records the attribute layout and the index buffer binding, so both are
        // set up once. The GL_ARRAY_BUFFER binding isn't part of it, which is why uploads bind
        // that buffer again.
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        glBindBuffer(GL_ARRAY_BUFFER, slot->shapes);
        const auto stride = GLsizei(sizeof(ShapeVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, uv)));
        glBindBuffer(GL_ARRAY_BUFFER, slot->colors);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, GLsizei(sizeof(Color)), nullptr);
    }
    GpuMesh& gpu = *slot;
    gpu.lastUsed = frame;
    glBindVertexArray(gpu.vao);
    // Versions are unique across meshes, so a new mesh at a reused address doesn't match the old
    // entry. The vertex array is already bound when this returns.
    if (gpu.version == mesh.version()) return;
    gpu.version = mesh.version();
    _shapeScratch.resize(mesh.vertices.size() * sizeof(ShapeVertex));
    _colorScratch.resize(mesh.vertices.size());
    auto* shapes = reinterpret_cast<ShapeVertex*>(_shapeScratch.data());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        shapes[i] = {v.position, v.normal, v.uv};
        _colorScratch[i] = v.color;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.shapes);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_shapeScratch.size()), _shapeScratch.data(), GL_DYNAMIC_DRAW);
    _gl.CountUpload(_shapeScratch.size());
    // A tube rebuilt as it moves keeps its colours and its triangles: only its shape is sent.
    if (gpu.colorData != _colorScratch) {
        const size_t bytes = _colorScratch.size() * sizeof(Color);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), _colorScratch.data(), GL_DYNAMIC_DRAW);
        _gl.CountUpload(bytes);
        gpu.colorData = _colorScratch;
    }
    if (gpu.indices != mesh.indices) {
        const size_t bytes = mesh.indices.size() * sizeof(uint32_t);
        // Goes to this mesh's own index buffer through the vertex array bound above.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), mesh.indices.data(), GL_DYNAMIC_DRAW);
        _gl.CountUpload(bytes);
        gpu.indices = mesh.indices;
    }
}

void MeshCache::CollectGarbage(uint64_t frame) {
    // At frame 500 a mesh last bound at 380 stays (120) and one from 379 goes (121).
    std::erase_if(_meshes, [frame](const auto& entry) { return frame - entry.second->lastUsed > kIdleFrames; });
}

}  // namespace engine
