#pragma once
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class Node;

// A renderer that owns its mesh: the pieces a static batch merged, drawn in its node's space.
class BatchedMeshRenderer final : public Renderer {
public:
    const Mesh* DrawMesh() override { return _mesh.submeshes.empty() ? nullptr : &_mesh; }
    Mesh& mesh() { return _mesh; }
    // How many renderers it stands in for.
    int sourceCount = 0;

private:
    Mesh _mesh;
};

// Merges pieces that never move apart, so many small props of one material cost one draw: the
// enabled MeshRenderers at and below root that draw one submesh with one shared material are
// grouped by material and shadow flags, each group is baked into root's space on a new child
// "StaticBatch" of root, and the pieces are switched off. Renderers with their own material copy,
// several materials or a lone member of a group are left as they are. Moving root moves the
// batch; moving a piece afterwards does not.
namespace StaticBatch {
std::vector<BatchedMeshRenderer*> Combine(Node& root);
}

}  // namespace engine
