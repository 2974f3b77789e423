// The material setters of the picture: a world-space gradient and a small object's radius.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "game/presentation/world_space_gradient_shader.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

// The gradient is written to the shared material itself, so the test can read it from its own
// object. Each case gets a new scene and material, and nothing carries over between the two debug
// modes.
TEST(WorldSpaceGradientShader, WritesTheTurnAndThePointsOnceOrEveryFrameWhileDebugging) {
    struct Case {
        engine::Vec3 end;  // from a start at the origin
        float rotation;    // radians
    };
    constexpr float pi = std::numbers::pi_v<float>;
    for (const bool debug : {false, true}) {
        // The turn is measured from the negative Z direction: an end there gives 0, one along X a
        // quarter turn, and one along positive Z half a turn.
        for (const Case& c : {Case{{0, 0, 1}, pi}, Case{{0, 0, -1}, 0.0f}, Case{{1, 0, 0}, pi / 2}}) {
            TestScene scene;
            engine::Material material;
            engine::Node& node = scene.scene().CreateNode("Floor");
            engine::Node& start = scene.scene().CreateNode("Start");
            engine::Node& end = scene.scene().CreateNode("End");
            end.SetPosition(c.end);
            node.AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) { r.sharedMaterials = {&material}; });
            node.AddComponent<WorldSpaceGradientShader>([&](WorldSpaceGradientShader& g) {
                g.StartPoint = &start;
                g.EndPoint = &end;
                g.DebugGrad = debug;
            });
            scene.Step();
            EXPECT_NEAR(material.GetFloat("_Rotation"), c.rotation, 1e-5f);
            EXPECT_EQ(material.GetVector("_End"), engine::Vec4(c.end, 0.0f));
            // Moving the end after the first frame separates the modes: with debugging on the
            // second frame writes (0, 0, 5), otherwise the first value stays.
            end.SetPosition({0, 0, 5});
            scene.Step();
            EXPECT_EQ(material.GetVector("_End"), debug ? engine::Vec4(0, 0, 5, 0) : engine::Vec4(c.end, 0.0f));
        }
    }
}

TEST(MaterialOverideSmallObjects, SetsTheRadiusOnTheRenderersOwnCopyOfItsSlot) {
    TestScene scene;
    engine::Material shared;
    engine::Node& node = scene.scene().CreateNode("Pin");
    // The same material fills both slots, so a radius written to the shared object would show up
    // in slot 0 too. Only the copy drawn in slot 1 may have it.
    auto& renderer = node.AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) { r.sharedMaterials = {&shared, &shared}; });
    node.AddComponent<MaterialOverideSmallObjects>([&](MaterialOverideSmallObjects& m) {
        m.meshRenderer = &renderer;
        m.materialIndex = 1;
    });
    scene.Step();
    EXPECT_FLOAT_EQ(renderer.DrawnMaterial(1)->GetFloat("_Rad"), 0.55f);
    EXPECT_FALSE(shared.HasProperty("_Rad"));
    EXPECT_FALSE(renderer.DrawnMaterial(0)->HasProperty("_Rad"));
}

}  // namespace
}  // namespace wirecity
