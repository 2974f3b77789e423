// The small views that make power visible: repainted meshes, socket bursts, box sparkles and the
// mixing widget.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/cables/attachement_point.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_connector_particle_system_view.h"
#include "game/colors/electro_color_mesh_renderer_view.h"
#include "game/colors/electro_color_skinned_mesh_renderer_view.h"
#include "game/colors/electro_color_target.h"
#include "game/colors/electro_color_target_particle_system_controller.h"
#include "game/colors/electro_colors_config.h"
#include "game/colors/electro_colors_mixer_widget.h"
#include "game/economy/skins_config.h"
#include "game/flow/stages_controller.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

// Builds each view from bare nodes and raises the events it listens to by hand, so no cable or
// power has to be simulated. Fields are set in the callback given to AddComponent, which runs
// before the component starts using them; the mixer's swatch, for one, is already painted when
// AddComponent returns. Most results can be read straight after the raise, but the socket burst
// waits for the frame to end and needs a step. Tests with several cases make a new scene for each,
// so nothing carries over from the case before.
ElectroColorConfig& Color(TestScene& scene, const char* path) { return scene.resources().Load<ElectroColorConfig>(path); }

// The three cases are a shared material, an own copy, and no connector at all. The last one still
// has a connector in the scene that raises a colour, to show that an unattached view neither
// reacts nor fails on its null pointer.
TEST(ElectroColorMeshRendererView, RepaintsFromItsConnectorSharedOrAsItsOwnCopyAndNeverWithoutOne) {
    struct Case {
        bool connector;
        bool instanced;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        TestScene scene;
        ElectroColorConfig& red = Color(scene, "colors/red");
        engine::Node& node = scene.scene().CreateNode("Lamp");
        auto& connector = scene.scene().CreateNode("Connector").AddComponent<ElectroColorConnector>();
        auto& renderer = node.AddComponent<engine::MeshRenderer>();
        node.AddComponent<ElectroColorMeshRendererView>([&](ElectroColorMeshRendererView& v) {
            v.attachedConnector = c.connector ? &connector : nullptr;
            v.type = ElectroColorType::Output;
            v.useInstancedMaterials = c.instanced;
        });
        // Raising the event directly hands the view a colour without changing the connector's own
        // current colour.
        connector.ColorChanged.Raise(&red);
        if (!c.connector) {
            EXPECT_EQ(renderer.sharedMaterial(), nullptr);
            continue;
        }
        EXPECT_EQ(renderer.sharedMaterial(), red.output);
        // sharedMaterial is the colour's material in both cases, so only the drawn material tells
        // them apart: the same object when shared, another one when instanced.
        EXPECT_EQ(renderer.DrawnMaterial(0) == red.output, !c.instanced) << "an own copy only when instanced";
    }
}

// The skinned version follows the same path from connector event to renderer; the NeonCable type
// makes it pick neonCable from the colour.
TEST(ElectroColorSkinnedMeshRendererView, TakesTheColoursMaterialOfItsType) {
    TestScene scene;
    ElectroColorConfig& blue = Color(scene, "colors/blue");
    auto& connector = scene.scene().CreateNode("Connector").AddComponent<ElectroColorConnector>();
    engine::Node& node = scene.scene().CreateNode("Wire");
    auto& renderer = node.AddComponent<engine::SkinnedMeshRenderer>();
    node.AddComponent<ElectroColorSkinnedMeshRendererView>([&](ElectroColorSkinnedMeshRendererView& v) {
        v.attachedConnector = &connector;
        v.type = ElectroColorType::NeonCable;
    });
    connector.ColorChanged.Raise(&blue);
    EXPECT_EQ(renderer.sharedMaterial(), blue.neonCable);
}

// Attached and Detached are static events that carry the point, so the view hears about all points
// and has to pick out its own. The test raises one for a foreign point first, then both for its
// own.
TEST(ElectroColorConnectorParticleSystemView, OneBurstInThePointsColourInTheFrameItLinksOrUnlinksAndNoneForOthers) {
    TestScene scene;
    ElectroColorConfig& red = Color(scene, "colors/red");
    auto& connector = scene.scene().CreateNode("Connector").AddComponent<ElectroColorConnector>();
    engine::Node& pointNode = scene.scene().CreateNode("Socket");
    auto& point = pointNode.AddComponent<AttachementPoint>([&](AttachementPoint& p) { p.assosiatedConnector = &connector; });
    auto& other = scene.scene().CreateNode("Other").AddComponent<AttachementPoint>();
    engine::Node& sparks = scene.scene().CreateNode("Sparks", &pointNode);
    // The short duration lets the burst end well within the half second waited below, which a
    // looping system would not do.
    auto& particles = sparks.AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& p) { p.duration = 0.05f; });
    auto& view = sparks.AddComponent<ElectroColorConnectorParticleSystemView>();
    scene.Step(10);
    AttachementPoint::Attached.Raise(&other);
    scene.Step();
    // Covers both the quiet start and the foreign point: neither may set off a burst.
    EXPECT_FALSE(particles.isPlaying());
    AttachementPoint::Attached.Raise(&point);
    // The colour arrives after the link but in the same frame. A burst started at once would miss
    // it, which is why the view waits and then shows red.
    connector.ColorChanged.Raise(&red);
    EXPECT_FALSE(particles.isPlaying()) << "the burst waits for the end of the frame";
    scene.Step();
    EXPECT_TRUE(particles.isPlaying());
    EXPECT_EQ(particles.startColor, red.particlesColor);
    EXPECT_EQ(view.currentColor(), &red);
    scene.StepSeconds(0.5f);
    EXPECT_FALSE(particles.isPlaying()) << "one burst, not a loop";
    // Unlinking bursts as well, and again only after a step.
    AttachementPoint::Detached.Raise(&point);
    scene.Step();
    EXPECT_TRUE(particles.isPlaying());
}

// Three sparkles differ only in their colour: the box's red, a foreign blue and none. On success
// the red and the uncoloured one play, unless the box skips its finishing animation, in which case
// all three stay still.
TEST(ElectroColorTargetParticleSystemController, PlaysOnlyTheBoxsColourAndTheUncolouredWhileAchieved) {
    for (const bool skip : {false, true}) {
        TestScene scene;
        ElectroColorConfig& red = Color(scene, "colors/red");
        ElectroColorConfig& blue = Color(scene, "colors/blue");
        scene.scene().container().Register(scene.resources().Load<SkinsConfig>("configs/skins"));
        scene.scene().container().Register(scene.resources().Load<ElectroColorsConfig>("configs/electro_colors"));
        engine::Node& boxNode = scene.scene().CreateNode("Box");
        // The sparkles are built with the box, as its template places them below it.
        std::vector<engine::ParticleSystem*> systems;
        for (int i = 0; i < 3; ++i) {
            engine::Node& node = scene.scene().CreateNode("Sparkle" + std::to_string(i), &boxNode);
            // Looping systems do not end by themselves, so the check after the false report proves
            // that the controller stopped them.
            systems.push_back(&node.AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& p) { p.looping = true; }));
        }
        auto& box = boxNode.AddComponent<ElectroColorTarget>([&](ElectroColorTarget& t) {
            t.expectedColor = &red;
            t.skipSegmentFinishedAnimation = skip;
        });
        ElectroColorConfig* colors[] = {&red, &blue, nullptr};
        for (size_t i = 0; i < 3; ++i) {
            systems[i]->node().AddComponent<ElectroColorTargetParticleSystemController>(
                [&](ElectroColorTargetParticleSystemController& c) { c.assosiatedColor = colors[i]; });
        }
        // The event is raised by hand, so the box does not need real power to count as achieved.
        box.TargetFinishedChanged.Raise(true);
        EXPECT_EQ(systems[0]->isPlaying(), !skip);
        EXPECT_FALSE(systems[1]->isPlaying());
        EXPECT_EQ(systems[2]->isPlaying(), !skip);
        box.TargetFinishedChanged.Raise(false);
        for (auto* system : systems) EXPECT_FALSE(system->isPlaying());
    }
}

// The widget appears once the stage number reaches the level minus one. With level 4 it is hidden
// at stages 0 and 2 and visible at 3; with level 1 it is visible from stage 0.
TEST(ElectroColorsMixerWidget, ShowsItsColoursFromTheStageBeforeItsLevel) {
    struct Case {
        int appearLevel;
        int stage;
        float alpha;
    };
    for (const Case c : {Case{4, 0, 0}, Case{4, 2, 0}, Case{4, 3, 1}, Case{1, 0, 1}}) {
        TestScene scene;
        auto& config = scene.resources().Load<ElectroColorsConfig>("configs/electro_colors");
        // The level is written into the loaded config before the widget exists, so the widget sees
        // the case's value from the start.
        config.mixerWidgetAppearLevel = c.appearLevel;
        scene.scene().container().Register(config);
        ElectroColorConfig& yellow = Color(scene, "colors/yellow");
        engine::Node& panel = scene.scene().CreateNode("Mixer");
        auto& group = panel.AddComponent<engine::CanvasGroup>();
        auto& swatch = scene.scene().CreateNode("Swatch", &panel).AddComponent<engine::Image>();
        panel.AddComponent<ElectroColorsMixerWidget>([&](ElectroColorsMixerWidget& w) { w.colorImagePairs = {{&swatch, &yellow}}; });
        // The swatch gets its colour as soon as the widget is added, before any stage starts; the
        // stage only decides the alpha.
        EXPECT_EQ(swatch.color, yellow.userInterfaceWidgetColor);
        StagesController::StageStarted.Raise(c.stage);
        EXPECT_EQ(group.alpha, c.alpha) << c.appearLevel << " " << c.stage;
    }
}

}  // namespace
}  // namespace wirecity
