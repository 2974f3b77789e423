#pragma once
#include <cstdint>
#include <map>
#include <memory>

namespace engine {

class GlState;
class Mesh;

// The GPU copies of the meshes drawn: a vertex array per mesh, filled again only when the
// mesh's version changes, and dropped after it has gone undrawn for a while.
// Needs a current GL context.
class MeshCache {
public:
    explicit MeshCache(GlState& gl);
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Binds the mesh's vertex array, uploading what changed since it was last drawn.
    void Bind(const Mesh& mesh, uint64_t frame);
    // Drops the copies of meshes not drawn in the last frames.
    void CollectGarbage(uint64_t frame);

    static constexpr uint64_t kIdleFrames = 120;

private:
    struct GpuMesh;
    GlState& _gl;
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> _meshes;
};

}  // namespace engine
