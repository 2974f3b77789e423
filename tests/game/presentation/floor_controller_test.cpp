/*
 * Checks how a floor gets its look: a material picked from the configured list by stage number, an
 * empty list refused at install, and a gradient written into a material from two nodes. The scene
 * tests set their inputs, add the component and read the result straight off the renderer or
 * material. No frame is stepped, so the result has to be there as soon as the component is added
 * or the event raised.
 */
#include "game/presentation/floor_controller.h"

#include <numbers>

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/stages_controller.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

TEST(FloorController, TakesTheStagesLookInTurn) {
    TestScene scene;
    engine::Material a, b, c;
    FloorConfig config;
    config.floorMaterials = {&a, &b, &c};
    scene.scene().container().Register(config);
    engine::Node& floor = scene.scene().CreateNode("Floor");
    auto& renderer = floor.AddComponent<engine::MeshRenderer>();
    floor.AddComponent<FloorController>();
    // With three looks the number wraps: 3 % 3 = 0 gives a again and 5 % 3 = 2 gives c. Stages 2
    // and 4 are left out, so a look chosen by counting spawns would fail at the third step.
    const struct {
        int stage;
        engine::Material* look;
    } cases[] = {{0, &a}, {1, &b}, {3, &a}, {5, &c}, {6, &a}};
    for (const auto& step : cases) {
        StagesController::RequestStageSpawn.Raise(step.stage, nullptr);
        EXPECT_EQ(renderer.sharedMaterial(), step.look) << step.stage;
    }
}

TEST(FloorInstaller, AFloorWithoutLooksDoesNotLoad) {
    FloorConfig config;
    config.SetResourcePath("configs/floor");
    FloorInstaller installer;
    installer.floorConfig = &config;
    engine::Container container;
    try {
        installer.InstallBindings(container);
        // Reached when nothing is thrown, which would otherwise let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const engine::LoadError& e) {
        EXPECT_EQ(std::string(e.what()), "configs/floor: /floorMaterials: at least one floor material");
    }
}

TEST(StageFloorController, LaysALinearOrARadialGradient) {
    for (const bool radial : {false, true}) {
        TestScene scene;
        engine::Material floorLook;
        engine::Node& parent = scene.scene().CreateNode("Board");
        // The offset tells local from world space: the end point is (3, 0, 0) on the board but (3,
        // 0, 2) in the world. The radial gradient takes the first, the linear one the second.
        parent.SetLocalPosition({0.0f, 0.0f, 2.0f});
        engine::Node& start = scene.scene().CreateNode("Start", &parent);
        engine::Node& end = scene.scene().CreateNode("End", &parent);
        end.SetLocalPosition({3.0f, 0.0f, 0.0f});
        engine::Node& floor = scene.scene().CreateNode("Floor");
        floor.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&floorLook);
        floor.AddComponent<StageFloorController>([&](StageFloorController& f) {
            f.startPoint = &start;
            f.endPoint = &end;
            f.radialGradient = radial;
        });
        if (radial) {
            EXPECT_EQ(floorLook.GetVector("_Start"), engine::Vec4(0, 0, 0, 0));
            EXPECT_EQ(floorLook.GetVector("_End"), engine::Vec4(3, 0, 0, 0));
        } else {
            // Towards +x is 90 degrees short of the forward axis: -90 + 180.
            EXPECT_NEAR(floorLook.GetFloat("_Rotation", -1.0f), std::numbers::pi_v<float> / 2.0f, 1e-5f);
            EXPECT_EQ(floorLook.GetVector("_Start"), engine::Vec4(0, 0, 2, 0));
            EXPECT_EQ(floorLook.GetVector("_End"), engine::Vec4(3, 0, 2, 0));
        }
    }
}

}  // namespace
}  // namespace wirecity
