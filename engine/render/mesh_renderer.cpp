/*
 * Checks the mesh name at Awake, logging an unknown one, and looks it up again for drawing only
 * when the name changes, keeping even a failed result.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Awake() {
    if (!meshes::Find(mesh)) Log::Error("MeshRenderer on " + node().Path() + ": no mesh named \"" + mesh + "\"");
}

const Mesh* MeshRenderer::DrawMesh() {
    if (_foundName != mesh) {
        _foundName = mesh;
        _found = meshes::Find(mesh);
    }
    return _found;
}

}  // namespace engine
