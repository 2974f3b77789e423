/*
 * Builds ten draw items by hand and checks which of them Instancing::Group puts into one run.
 * Items share a run when shader, mesh, shadow setting and material values agree, apart from a few
 * floats that ValuesOf packs for each copy. The fixture owns the sources, programs, meshes and
 * scene the items point into, so these outlive every item. Nothing is drawn here.
 */
#include <gtest/gtest.h>

#include "engine/render/instanced_draw.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_cache.h"
#include "engine/render/shader_source.h"
#include "engine/scene/node.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

using wirecity::testing::ContentFolder;
using wirecity::testing::TestScene;

// Draw items as the pipeline makes them, of the game's own city and standard shaders.
class InstancingGroups : public ::testing::Test {
protected:
    ShaderSource city = ShaderSource::Load(ContentFolder() / "shaders", "city");
    ShaderSource standard = ShaderSource::Load(ContentFolder() / "shaders", "standard");
    GpuProgram cityProgram, standardProgram;
    Mesh box = meshes::Box(), cylinder = meshes::Box(Vec3(2.0f));
    Material shared;
    TestScene scene;

    // Each call adds a node of its own, so no two items share a renderer. The program is picked by
    // the address of source: only the city member itself gets cityProgram. The item keeps plain
    // pointers to mesh and material, so neither may be a temporary.
    DrawItem Item(const ShaderSource& source, const Mesh& mesh, Material* material, Vec3 at,
                  bool receiveShadows = true) {
        auto& renderer = scene.scene().CreateNode("Piece").AddComponent<MeshRenderer>();
        renderer.receiveShadows = receiveShadows;
        DrawItem item;
        item.renderer = &renderer;
        item.mesh = &mesh;
        item.submesh = mesh.submeshes[0];
        item.material = material;
        item.shader = source.name();
        item.source = &source;
        item.program = &source == &city ? &cityProgram : &standardProgram;
        item.model = glm::translate(Mat4(1.0f), at);
        return item;
    }
};

TEST_F(InstancingGroups, CopiesOfOneMeshGatherWhereOnlyTheirPerCopyFloatsDiffer) {
    shared.shader = "city";
    shared.SetFloat("_Windows", 1.0f);
    std::vector<std::unique_ptr<Material>> own;
    // The clone is taken before the property is set, so it carries _Windows 1 and the call sets
    // just one value on it. own keeps the clones alive, and the returned pointers survive its
    // growth because only the unique_ptrs move.
    auto copy = [&](const char* property, float value) {
        own.push_back(shared.Clone());
        own.back()->SetFloat(property, value);
        return own.back().get();
    };
    std::unique_ptr<Material> otherColour = shared.Clone();
    otherColour->SetColor("_Color", Color{1, 0, 0, 1});
    std::vector<DrawItem> items = {
        Item(city, box, copy("_GradientFill", 0.5f), Vec3(0)),          // 0: first of the buildings
        Item(standard, box, &shared, Vec3(1)),                          // 1: a shader that does not opt in
        Item(city, box, copy("_StartPoint", 7.0f), Vec3(2)),             // 2: joins 0
        Item(city, cylinder, copy("_GradientFill", 0.5f), Vec3(3)),     // 3: another mesh
        Item(city, box, otherColour.get(), Vec3(4)),                         // 4: a colour is sent per draw
        Item(city, box, copy("_Windows", 0.0f), Vec3(5)),                // 5: so is a float not listed
        Item(city, box, &shared, Vec3(6), false),                       // 6: receives no shadows
        Item(city, box, &shared, Vec3(7)),                              // 7: joins 0
        Item(standard, box, &shared, Vec3(8)),                          // 8: alone again
        Item(city, cylinder, &shared, Vec3(9)),                         // 9: joins 3
    };
    // These point into items, which must not grow from here on; the subtraction below turns a
    // pointer back into its index.
    std::vector<const DrawItem*> ordered;
    for (const DrawItem& item : items) ordered.push_back(&item);

    std::vector<std::vector<int>> runs;
    for (const auto& run : Instancing::Group(ordered)) {
        runs.emplace_back();
        for (const DrawItem* item : run) runs.back().push_back(int(item - items.data()));
    }
    // Runs come in the order of their first member, and members need not be neighbours: 2 and 7
    // join 0 across items that differ.
    EXPECT_EQ(runs, (std::vector<std::vector<int>>{{0, 2, 7}, {1}, {3, 9}, {4}, {5}, {6}, {8}}));

    const InstanceValues first = Instancing::ValuesOf(items[0]), second = Instancing::ValuesOf(items[2]);
    // Item 0 sets only _GradientFill, so _StartPoint shows its default of 3; item 2 replaces that
    // with 7 and leaves the fill at 0.
    EXPECT_EQ(first.properties, Vec4(3.0f, 0.0f, 0.5f, 0.0f)) << "_StartPoint (default), _GlowIntensity, _GradientFill, _GroundLitAmount";
    EXPECT_EQ(second.properties, Vec4(7.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(second.model, items[2].model);
    EXPECT_TRUE(city.DeclaresKeyword(Instancing::kKeyword)) << "so every variant is compiled and checked";
}

}  // namespace
}  // namespace engine
