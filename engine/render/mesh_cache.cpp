#include "engine/render/mesh_cache.h"

#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/gl_state.h"
#include "engine/render/mesh.h"

namespace engine {

struct MeshCache::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    std::vector<uint32_t> indices;  // what the index buffer holds
    uint64_t lastUsed = 0;
    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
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
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        const auto stride = GLsizei(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    GpuMesh& gpu = *slot;
    gpu.lastUsed = frame;
    glBindVertexArray(gpu.vao);
    if (gpu.version != mesh.version()) {
        gpu.version = mesh.version();
        const size_t vertexBytes = mesh.vertices.size() * sizeof(Vertex), indexBytes = mesh.indices.size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), mesh.vertices.data(), GL_DYNAMIC_DRAW);
        _gl.CountUpload(vertexBytes);
        // A tube rebuilt as it moves keeps its triangles: only its vertices are sent again.
        if (gpu.indices != mesh.indices) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), mesh.indices.data(), GL_DYNAMIC_DRAW);
            _gl.CountUpload(indexBytes);
            gpu.indices = mesh.indices;
        }
    }
}

void MeshCache::CollectGarbage(uint64_t frame) {
    std::erase_if(_meshes, [frame](const auto& entry) { return frame - entry.second->lastUsed > kIdleFrames; });
}

}  // namespace engine
