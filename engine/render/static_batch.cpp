/*
 * Merges small meshes that share a material and shadow flags into one mesh per group. Combine
 * first sorts the renderers it finds into groups, then makes a child node with a
 * BatchedMeshRenderer for each group of two or more, copies the pieces in and disables them.
 * Running it again on the same root skips the disabled pieces, and the batches too, since they are
 * not MeshRenderers.
 */
#include "engine/render/static_batch.h"

#include <tuple>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BatchedMeshRenderer);

namespace {

struct Group {
    Material* material = nullptr;
    bool castShadows = false;
    bool receiveShadows = false;
    std::vector<MeshRenderer*> members;
};

// DrawnMaterial differs from the shared material once a renderer has a copy of its own, and
// merging would lose that copy's values.
bool Batchable(MeshRenderer& r) {
    if (!r.enabled() || r.materialCount() != 1 || !r.sharedMaterial()) return false;
    if (r.DrawnMaterial(0) != r.sharedMaterial()) return false;  // it has its own copy to change
    const Mesh* mesh = r.DrawMesh();
    return mesh && mesh->submeshes.size() == 1;
}

}  // namespace

std::vector<BatchedMeshRenderer*> StaticBatch::Combine(Node& root) {
    std::vector<Group> groups;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        // Compares the exact type, so classes derived from MeshRenderer, which may draw
        // differently, are left out.
        if (typeid(*r) != typeid(MeshRenderer) || !Batchable(*r)) continue;
        const auto key = std::make_tuple(r->sharedMaterial(), r->castShadows, r->receiveShadows);
        Group* group = nullptr;
        for (Group& g : groups) {
            if (std::make_tuple(g.material, g.castShadows, g.receiveShadows) == key) group = &g;
        }
        // The pointer is good only until the next emplace_back, which may move the groups, so it
        // is looked up afresh for each renderer.
        if (!group) group = &groups.emplace_back(Group{r->sharedMaterial(), r->castShadows, r->receiveShadows, {}});
        group->members.push_back(r);
    }
    std::vector<BatchedMeshRenderer*> batches;
    // Multiplied by a member's localToWorld this leads from the member's space to root's: a piece
    // at world x = 7 under an unrotated, unscaled root at x = 5 lands at x = 2.
    const Mat4 toRoot = glm::inverse(root.localToWorld());
    for (const Group& group : groups) {
        if (group.members.size() < 2) continue;
        Node& node = root.scene().CreateNode("StaticBatch", &root);
        auto& batch = node.AddComponent<BatchedMeshRenderer>([&](BatchedMeshRenderer& b) {
            b.sharedMaterials = {group.material};
            b.castShadows = group.castShadows;
            b.receiveShadows = group.receiveShadows;
            b.sourceCount = int(group.members.size());
        });
        Mesh& mesh = batch.mesh();
        mesh.BeginSubMesh();
        for (MeshRenderer* member : group.members) {
            mesh.Append(*member->DrawMesh(), toRoot * member->node().localToWorld());
            // Switched off only after its mesh is copied, so the piece is not drawn both alone and
            // in the batch.
            member->SetEnabled(false);
        }
        mesh.EndSubMesh();
        // Marks the mesh as changed once its contents are complete.
        mesh.MarkChanged();
        batches.push_back(&batch);
    }
    return batches;
}

}  // namespace engine
