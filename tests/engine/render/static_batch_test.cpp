/*
 * Builds a small tree of box renderers under one root, combines it and checks which pieces were
 * merged, what the merged mesh holds and where it is drawn. Pieces merge when they share a
 * material and agree on casting shadows; merged ones are switched off so that they are not drawn
 * twice. The test relies on merged vertices following the order in which the pieces were created.
 */
#include "engine/render/static_batch.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

using wirecity::testing::TestScene;

TEST(StaticBatch, MergesThePiecesOfEachSharedMaterialInTheRootsSpaceAndSwitchesThemOff) {
    TestScene t;
    Scene& scene = t.scene();
    Material red, blue;
    Node& root = scene.CreateNode("Props");
    root.SetLocalPosition(Vec3(100, 0, 0));
    auto piece = [&](const char* name, Material* m, Vec3 at, bool shadows = true) -> MeshRenderer& {
        Node& n = scene.CreateNode(name, &root);
        n.SetLocalPosition(at);
        return n.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            r.mesh = "box";
            r.sharedMaterials = {m};
            r.castShadows = shadows;
        });
    };
    MeshRenderer& a = piece("A", &red, Vec3(1, 0, 0));
    MeshRenderer& b = piece("B", &red, Vec3(0, 2, 0));
    MeshRenderer& lone = piece("Lone", &blue, Vec3(0, 0, 3));
    MeshRenderer& unshadowed = piece("Unshadowed", &red, Vec3(5, 0, 0), false);
    MeshRenderer& own = piece("Own", &red, Vec3(6, 0, 0));
    // Asking for material() gives this renderer its own copy, so it no longer shares red and must
    // stay out of the group.
    own.material().SetFloat("_Lit", 1.0f);

    const std::vector<BatchedMeshRenderer*> batches = StaticBatch::Combine(root);
    ASSERT_EQ(batches.size(), 1u) << "one group of two; the lone, unshadowed and own-copy pieces stay";
    BatchedMeshRenderer& batch = *batches[0];
    EXPECT_EQ(batch.sourceCount, 2);
    EXPECT_EQ(batch.sharedMaterial(), &red);
    EXPECT_FALSE(a.enabled());
    EXPECT_FALSE(b.enabled());
    EXPECT_TRUE(lone.enabled());
    EXPECT_TRUE(unshadowed.enabled());
    EXPECT_TRUE(own.enabled());
    const Mesh& box = *meshes::Find("box");
    ASSERT_EQ(batch.mesh().vertices.size(), 2 * box.vertices.size());
    ASSERT_EQ(batch.mesh().submeshes.size(), 1u);
    // Both boxes use one material, so their indices join in a single submesh.
    EXPECT_EQ(batch.mesh().submeshes[0].indexCount, 2 * box.indices.size());
    // Drawn where the pieces stood, also after the root moves with them.
    const Mat4 draw = batch.DrawMatrix();
    EXPECT_EQ(Vec3(draw * Vec4(batch.mesh().vertices[0].position, 1)), a.node().TransformPoint(box.vertices[0].position));
    root.SetLocalPosition(Vec3(0, 0, 0));
    // The second box's vertices start right after the first's, so this index is B's first vertex.
    // The vertices are kept in the root's space, so the matrix must be asked for again after the
    // root moves.
    EXPECT_EQ(Vec3(batch.DrawMatrix() * Vec4(batch.mesh().vertices[box.vertices.size()].position, 1)),
              b.node().TransformPoint(box.vertices[0].position));
}

}  // namespace
}  // namespace engine
