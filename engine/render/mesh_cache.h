#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GlState;
class Mesh;

// The GPU copies of the meshes drawn: a vertex array per mesh, filled again only when the
// mesh's version changes (and then only the parts that changed: shapes, colours, triangles),
// and dropped after it has gone undrawn for a while.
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
    std::vector<uint8_t> _shapeScratch;  // one mesh's vertex shapes on their way to the GPU
    std::vector<Color> _colorScratch;
};

}  // namespace engine
