// The stage's neon sign: which sign a stage builds, how it lights after a win, and nothing after a loss.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/scene/node.h"
#include "game/cities/cities_controller.h"
#include "game/colors/electro_color_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neon_controller.h"
#include "game/neons/neon_finished_particle_system.h"
#include "game/neons/neon_point_light.h"
#include "game/neons/neon_sign_flat.h"
#include "game/neons/neon_sign_flat_animation_controller.h"
#include "game/neons/neon_pole.h"
#include "game/neons/neon_sign_picture.h"
#include "game/neons/neon_sign_spatial.h"
#include "game/neons/neon_tubes.h"
#include "game/neons/neon_view.h"
#include "game/neons/neons_config.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using testing::TestScene;

using testing::kFrame;

// The authored config with a straight light-up curve, so a part's light equals its progress.
NeonsConfig& RegisterConfig(TestScene& scene) {
    // Each test calls this before it creates a controller or a sign, so the config is in the
    // container by the time they wake.
    auto& config = scene.resources().Load<NeonsConfig>("configs/neons");
    scene.scene().container().Register(config);
    return config;
}

// Swaps the curve for as long as the object lives and puts the authored one back at the end. With
// the keys (0, 0) and (1, 1), a progress of 0.4 gives a light of 0.4. It holds a reference to the
// config, so it must be declared after the scene, which makes it go first.
struct LinearCurve {
    // The authored curve is copied in the initialiser list, before the body overwrites its keys.
    explicit LinearCurve(NeonsConfig& c) : config(c), saved(c.lightUpAnimation) { c.lightUpAnimation.keys = {{0, 0}, {1, 1}}; }
    ~LinearCurve() { config.lightUpAnimation = saved; }
    NeonsConfig& config;
    engine::AnimationCurve saved;
};

std::vector<ElectroColorConfig*> Colors(TestScene& scene, int count) {
    const char* ids[] = {"colors/red", "colors/blue", "colors/yellow", "colors/green", "colors/orange", "colors/purple", "colors/white"};
    std::vector<ElectroColorConfig*> colors;
    // The index wraps at the length of the list above, so an eighth colour would be red again. The
    // 7 has to change together with the list.
    for (int i = 0; i < count; ++i) colors.push_back(&scene.resources().Load<ElectroColorConfig>(ids[i % 7]));
    return colors;
}

// A flat sign of parts tubes, one renderer each, built the way a template would build it.
NeonView& MakeFlatSign(TestScene& scene, int parts) {
    // Part i is a vertical tube at x = i and takes colour i, so there are as many colours as
    // renderers. The sign is returned without being initialised, and each test calls Initialize
    // itself when it needs to, because the second argument differs between tests.
    engine::Node& root = scene.scene().CreateNode("Sign");
    engine::Node& tubes = scene.scene().CreateNode("Tubes", &root);
    tubes.AddComponent<NeonSignFlat>();
    for (int i = 0; i < parts; ++i) {
        scene.scene().CreateNode("Part" + std::to_string(i), &tubes).AddComponent<NeonTubes>([&](NeonTubes& t) {
            t.strokes = {NeonStroke{0, {{float(i), 0.0f}, {float(i), 1.0f}}, false}};
        });
    }
    // The root wakes last, as a template's root finds the tubes already below it.
    return root.AddComponent<NeonView>([&](NeonView& v) { v.neonColors = Colors(scene, parts); });
}

float Power(NeonSignFlat& sign, size_t part) {
    // Slot 0 is enough because each part of a flat sign has a renderer of its own. The material
    // read is the one actually drawn, not the shared asset.
    return sign.neonRenderers()[part]->DrawnMaterial(0)->GetFloat("_OverallPower");
}

TEST(NeonController, BuildsTheSignTheCityNamesAndDestroysThePreviousOne) {
    TestScene scene;
    NeonsConfig& config = RegisterConfig(scene);
    auto& controller = scene.Spawn<NeonController>("Neons");
    testing::TraceCapture trace;
    struct Case {
        int sign;
        const char* name;
    };
    // The cases below index the authored list directly, up to entry 15, and rely on its order.
    // Stopping here avoids reading past the end of a shorter list.
    ASSERT_GE(config.neons.size(), 16u);
    NeonView* previous = nullptr;
    // The open sign is asked for twice with another in between, so going back to an earlier sign
    // must build it afresh and report it again.
    for (const Case c : {Case{0, "neons/open"}, Case{1, "neons/bar"}, Case{0, "neons/open"}, Case{15, "neons/hot"}}) {
        CitiesController::NeonForCityRequested.Raise(config.neons[size_t(c.sign)]);
        // No frame has passed since the event was raised, so the sign has to be built inside the
        // event itself.
        ASSERT_NE(controller.spawnedNeon(), nullptr);
        EXPECT_EQ(controller.spawnedNeon()->node().position(), config.spawnPosition);
        if (previous) {
            // The old sign is only marked at this point. It is checked before the step, and the
            // pointer is then replaced, so the test never reads a sign that has been destroyed.
            EXPECT_TRUE(previous->node().isDestroyPending());
        }
        previous = controller.spawnedNeon();
        scene.Step();
        EXPECT_EQ(trace.Texts("NeonController.NeonSpawned").back(), std::string("NeonController.NeonSpawned(") + c.name + ")");
    }
}

TEST(NeonController, DebugSignReplacesEverySignAndAnUnknownIdLeavesTheRequestedOne) {
    struct Case {
        const char* key;
        const char* expected;
    };
    // The override is looked up by a short id, and "moon" finds neons/moon although entry 1 was
    // requested. "nowhere" matches nothing, so the requested entry, neons/bar, is built.
    for (const Case c : {Case{"moon", "neons/moon"}, Case{"nowhere", "neons/bar"}}) {
        TestScene scene;
        NeonsConfig& config = RegisterConfig(scene);
        // The setting is stored before the controller is spawned, so it is there whenever the
        // controller reads it.
        scene.store().SetString("DEBUG_NEONSIGN", c.key);
        scene.Spawn<NeonController>("Neons");
        testing::TraceCapture trace;
        CitiesController::NeonForCityRequested.Raise(config.neons[1]);
        scene.Step();
        // The whole list is compared, so building the requested sign first and then replacing it
        // would fail.
        EXPECT_EQ(trace.Texts("NeonController"), std::vector<std::string>{std::string("NeonController.NeonSpawned(") + c.expected + ")"}) << c.key;
    }
}

TEST(NeonController, AWonStageLightsEveryPartOfItsSignAndALostOneLightsNothing) {
    for (const bool success : {true, false}) {
        TestScene scene;
        NeonsConfig& config = RegisterConfig(scene);
        auto& controller = scene.Spawn<NeonController>("Neons");
        CitiesController::NeonForCityRequested.Raise(config.neons[0]);
        scene.Step();
        NeonView& sign = *controller.spawnedNeon();
        auto& flat = *sign.node().GetComponentInChildren<NeonSignFlat>();
        int lit = 0;
        // Counts how often Lit is raised. One win must raise it exactly once, however many parts
        // the sign has.
        struct Counter {
            int* count;
            void OnLit() { ++*count; }
        } counter{&lit};
        sign.Lit.Subscribe<&Counter::OnLit>(&counter);
        StagesController::StageFinished.Raise(0, success);
        // Five seconds covers the slowest sign: a wait of up to 2 s and then 1.8 s to reach nine
        // tenths makes 3.8 s.
        scene.StepSeconds(5.0f);
        EXPECT_EQ(lit, success ? 1 : 0);
        EXPECT_EQ(sign.isLitUp(), success);
        for (size_t part = 0; part < sign.partCount(); ++part) {
            EXPECT_FLOAT_EQ(Power(flat, part), success ? 1.0f : 0.0f) << part;
        }
        // The counter is destroyed at the end of this pass, before the scene and its sign, so it
        // must not stay subscribed.
        sign.Lit.Unsubscribe<&Counter::OnLit>(&counter);
    }
}

TEST(NeonView, EachPartWaitsOneToTwoSecondsThenTheAnimationStartsWhenTheLastReachesNineTenths) {
    TestScene scene(testing::ContentFolder(), kFrame);
    LinearCurve linear(RegisterConfig(scene));
    NeonView& sign = MakeFlatSign(scene, 4);
    // The second argument chooses the wait. False gives the full one to two seconds, and true,
    // used for a city sign, cuts it to a fifth of a second at most.
    sign.Initialize(nullptr, false);
    // Each wait is -(1..2 s) x 0.5 progress per second.
    for (size_t i = 0; i < 4; ++i) {
        // colorDelay is a part's progress and starts below zero to stand for the wait. At 0.5 per
        // second, a wait of 1 s starts at -0.5 and one of 2 s at -1, and the part begins to light
        // when the value passes zero.
        EXPECT_GE(sign.colorDelay(i), -1.0f);
        EXPECT_LE(sign.colorDelay(i), -0.5f);
    }
    const float lastStart = -sign.colorDelay(3) / 0.5f;
    sign.LightUp();
    auto& flat = *sign.node().GetComponentInChildren<NeonSignFlat>();
    // The shortest wait is 1 s, so just before that even the earliest part is at -0.5 + 0.49 =
    // -0.01 and still dark.
    scene.StepSeconds(0.98f);
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Power(flat, i), 0.0f) << "part " << i << " still waits";
    bool started = false;
    // The frame limit ends the loop if the sign never lights, and the ASSERT after it then reports
    // the failure.
    for (int frame = 0; frame < 64 * 5 && !started; ++frame) {
        scene.Step();
        started = sign.isLitUp();
        if (!started) {
            // Checked on each frame before the sign is lit, this shows that the animation does not
            // start late. The check after the loop shows that it does not start early.
            EXPECT_LT(sign.colorDelay(3), 0.9f);
        }
    }
    ASSERT_TRUE(started);
    EXPECT_GE(sign.colorDelay(3), 0.9f);
    // Progress divided by 0.5 is the time since this part left zero. Reaching 0.9 takes 1.8 s, and
    // the allowance covers the overshoot of the frame that crosses it.
    EXPECT_NEAR(sign.colorDelay(3) / 0.5f, 1.8f + kFrame, kFrame) << "1.8 s after the last part started at " << lastStart;
    // The last part is only at about 0.9 on the linear curve, so a full 1 here cannot come from
    // its own progress. It shows that the sign was set fully lit when the animation started.
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Power(flat, i), 1.0f) << "the running light takes over every part";
}

TEST(NeonView, NeonCameraModeLightsTheSignInProportionToTheSegmentsFinished) {
    TestScene scene;
    NeonsConfig& config = RegisterConfig(scene);
    scene.store().SetInt("DEBUG_NEONCAMERA", 1);
    // The override picks the sign, so the requested entry 0 does not matter. Six parts divide
    // evenly among three segments.
    scene.store().SetString("DEBUG_NEONSIGN", "rocket");  // six parts
    auto& controller = scene.Spawn<NeonController>("Neons");
    CitiesController::NeonForCityRequested.Raise(config.neons[0]);
    NeonView& sign = *controller.spawnedNeon();
    ASSERT_EQ(sign.partCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_GE(sign.colorDelay(i), -0.2f);
        EXPECT_LE(sign.colorDelay(i), 0.0f);
    }
    // The segments are null because only their number matters here.
    const std::vector<SegmentView*> segments(3, nullptr);
    SegmentsController::SegmentsForStageCreated.Raise(0, nullptr, segments);
    // Segment indices start at 0, so the share of parts lit is (index + 1) / 3. Finishing segment
    // 1 gives 2 * 6 / 3 = 4 parts.
    for (const auto& [segment, parts] : {std::pair{0, 2}, std::pair{1, 4}, std::pair{2, 6}}) {
        SegmentsController::SegmentFinished.Raise(nullptr, segment);
        EXPECT_EQ(sign.litPartsAmount(), parts) << segment;
    }
    // Reaching nine tenths takes 1.8 s even with no wait at all, so 1.75 s is too early for any
    // sign. The next 0.3 s brings the total to 2.05 s, past the latest possible 0.2 + 1.8 = 2.0 s.
    scene.StepSeconds(1.75f);
    EXPECT_FALSE(sign.isLitUp());
    scene.StepSeconds(0.3f);
    EXPECT_TRUE(sign.isLitUp()) << "every part starts within 0.2 s and reaches nine tenths 1.8 s later";
}

TEST(NeonView, ACitySignWithoutDelayLightsWithinAFifthOfASecondPlusTheCurve) {
    TestScene scene(testing::ContentFolder(), kFrame);
    LinearCurve linear(RegisterConfig(scene));
    NeonView& sign = MakeFlatSign(scene, 3);
    sign.Initialize(nullptr, true);
    sign.LightUp();
    // The longest short wait plus 1.8 s to reach nine tenths, with two frames to spare for
    // rounding to whole frames. With the full wait the sign could not be lit before 2.8 s.
    scene.StepSeconds(0.2f + 1.8f + 2 * kFrame);
    EXPECT_TRUE(sign.isLitUp());
}

TEST(NeonSignFlat, PartsStartDarkAndFollowTheirLightAmount) {
    TestScene scene;
    RegisterConfig(scene);
    NeonView& sign = MakeFlatSign(scene, 2);
    sign.Initialize(nullptr, false);
    auto& flat = *sign.node().GetComponentInChildren<NeonSignFlat>();
    // The reference is kept across SetLightAmount below, so the test also relies on the sign
    // changing this material in place and not swapping in another.
    const engine::Material& dark = *flat.neonRenderers()[1]->DrawnMaterial(0);
    EXPECT_EQ(dark.GetFloat("_OverallPower"), 0.0f);
    EXPECT_EQ(dark.GetFloat("_EditModeMix"), 1.0f);
    EXPECT_EQ(dark.GetFloat("_Value"), -1.0f);
    EXPECT_EQ(dark.GetFloat("_MinimumPower"), 0.1f);
    // Part 1 must take the second colour of the view. Reading part 0 would not show a mix-up in
    // the order as clearly.
    EXPECT_EQ(dark.GetColor("_Color"), sign.neonColors[1]->neonFlat->GetColor("_Color"));
    flat.SetLightAmount(1, 0.5f);
    EXPECT_FLOAT_EQ(dark.GetFloat("_EditModeMix"), 0.5f);
    // The value moves evenly from -1 when dark to -0.15 when lit, so half light gives -1 + 0.5 *
    // 0.85 = -0.575.
    EXPECT_FLOAT_EQ(dark.GetFloat("_Value"), -0.575f);
    // Lighting one part must leave its neighbour dark, which would fail if the parts shared a
    // material.
    EXPECT_EQ(flat.neonRenderers()[0]->DrawnMaterial(0)->GetFloat("_OverallPower"), 0.0f);
    flat.SetAsLit();
    EXPECT_FALSE(flat.neonRenderers()[0]->castShadows);
    flat.HideNeon();
    EXPECT_FALSE(flat.neonRenderers()[1]->enabled());
}

TEST(NeonSignPicture, HoldsEveryPartOfARealSignFullyLitAndStillWithoutItsPole) {
    for (const char* view : {"prefabs/neon_signs/open", "prefabs/neon_signs/stars"}) {
        TestScene scene;
        RegisterConfig(scene);
        engine::Node& holder = scene.scene().CreateNode("Picture");
        // The picture component is on the holder before the sign is created beneath it. Nothing
        // here calls Initialize or LightUp, so the lit state has to come from the picture.
        holder.AddComponent<NeonSignPicture>();
        engine::Node& root = scene.scene().Instantiate(view, &holder);
        scene.StepSeconds(5.0f);  // long past a light-up and a few steps of a running light
        auto& sign = *root.GetComponent<NeonView>();
        // Passing true also finds inactive nodes. Without it, the pole this test expects to be
        // switched off could not be found.
        EXPECT_FALSE(root.GetComponentInChildren<NeonPole>(true)->node().activeSelf()) << view;
        int parts = 0;
        for (engine::Renderer* renderer : root.GetComponentsInChildren<engine::Renderer>()) {
            if (!dynamic_cast<NeonTubes*>(renderer)) continue;
            // Slots are counted instead of renderers, so the total matches partCount both for flat
            // signs, with one slot on each renderer, and for spatial ones, with many slots on one.
            for (size_t slot = 0; slot < renderer->materials().size(); ++slot, ++parts) {
                // The exact value 1 also shows that no running light is switching parts off, since
                // that would leave some of them at 0.
                EXPECT_EQ(renderer->DrawnMaterial(slot)->GetFloat("_OverallPower"), 1.0f) << view << " " << slot;
            }
        }
        EXPECT_EQ(size_t(parts), sign.partCount()) << view;
    }
}

TEST(NeonSignSpatial, OneMeshShowsEachPartInItsOwnSlot) {
    TestScene scene;
    RegisterConfig(scene);
    engine::Node& root = scene.scene().CreateNode("Sign");
    engine::Node& tubes = scene.scene().CreateNode("Tubes", &root);
    auto& spatial = tubes.AddComponent<NeonSignSpatial>();
    auto& mesh = tubes.AddComponent<NeonTubes>([](NeonTubes& t) {
        // The strokes list part 2 before part 1 on purpose. If slots followed the order of the
        // strokes and not their part numbers, two parts would trade places.
        t.strokes = {NeonStroke{0, {{0, 0}, {1, 0}, {1, 1}}, false}, NeonStroke{2, {{0, 0}, {1, 1}, {0, 1}}, true},
                     NeonStroke{1, {{2, 0}, {2, 1}}, false}};
    });
    auto& view = root.AddComponent<NeonView>([&](NeonView& v) { v.neonColors = Colors(scene, 3); });
    view.Initialize(nullptr, false);
    ASSERT_EQ(mesh.mesh().subMeshCount(), 3u);
    // An empty submesh would still be counted above, so each is checked for geometry of its own.
    for (size_t i = 0; i < 3; ++i) EXPECT_GT(mesh.mesh().submeshes[i].indexCount, 0u) << i;
    ASSERT_EQ(mesh.materialCount(), 3u);
    spatial.SetLightAmount(2, 0.75f);
    // The material slot has the same number as the part, so changing part 2 must leave slot 0
    // dark.
    EXPECT_EQ(mesh.DrawnMaterial(2)->GetFloat("_OverallPower"), 0.75f);
    EXPECT_EQ(mesh.DrawnMaterial(0)->GetFloat("_OverallPower"), 0.0f);
}

TEST(NeonSignFlatAnimationController, StepsRunInTurnAndRaiseAnEventAtEach) {
    TestScene scene(testing::ContentFolder(), kFrame);
    RegisterConfig(scene);
    NeonView& sign = MakeFlatSign(scene, 3);
    auto& flat = *sign.node().GetComponentInChildren<NeonSignFlat>();
    auto& running = flat.node().AddComponent<NeonSignFlatAnimationController>([&](NeonSignFlatAnimationController& c) {
        c.delayTime = 0.25f;
        // Each step of the queue is a list of renderers that light together. Here each step holds
        // one part, so step i lights part i alone.
        for (int i = 0; i < 3; ++i) c.renderersQueue.push_back({{flat.node().child(size_t(i)).GetComponent<engine::Renderer>()}});
    });
    sign.Initialize(nullptr, false);
    testing::TraceCapture trace;
    // The animation is started directly, so the steps can be timed without first waiting for the
    // sign to light up.
    flat.StartAnimation();
    ASSERT_TRUE(running.isAnimating());
    // The first step comes one full delay after the start, and the fourth entry shows the queue
    // wrapping round to step 0.
    for (const int step : {0, 1, 2, 0}) {
        // Time is advanced to one frame short of the delay and then by that frame, so the step is
        // read right after it is due.
        scene.StepSeconds(0.25f - kFrame);
        scene.Step();
        EXPECT_EQ(running.currentStep(), step);
        for (size_t part = 0; part < 3; ++part) EXPECT_EQ(Power(flat, part), int(part) == step ? 1.0f : 0.0f) << step;
    }
    EXPECT_EQ(trace.Texts("NeonSignFlatAnimationController").size(), 4u);
    flat.StopAnimation();
    // One second would be four more steps, 1, 2, 0, 1, and would end on step 1. Staying at 0
    // therefore shows that the animation really stopped, which a wait of three steps could not.
    scene.StepSeconds(1.0f);
    EXPECT_EQ(running.currentStep(), 0);
}

TEST(NeonPointLight, ComesOnTwoSecondsAfterTheSignIsLitAndIsFullASecondLater) {
    TestScene scene(testing::ContentFolder(), kFrame);
    RegisterConfig(scene);
    NeonView& sign = MakeFlatSign(scene, 2);
    engine::Node& lamp = scene.scene().CreateNode("Glow", &sign.node());
    auto& light = lamp.AddComponent<engine::PointLight>([](engine::PointLight& l) { l.intensity = 2.0f; });
    lamp.AddComponent<NeonPointLight>([](NeonPointLight& p) { p.intensityMultiplier = 1.5f; });
    // The lamp is switched off as soon as the component is added, before the sign is initialised.
    // Its authored intensity of 2 is still what the later brightness is based on.
    EXPECT_FALSE(light.enabled());
    EXPECT_EQ(light.color, sign.neonColors[0]->neonPointLightColor);
    sign.Initialize(nullptr, false);
    sign.LightUp();
    // The two seconds run from LightUp and not from isLitUp, which could not be true before 1 +
    // 1.8 = 2.8 s. At this moment the lamp has just been switched on and its fade is still at
    // zero.
    scene.StepSeconds(2.0f);
    EXPECT_TRUE(light.enabled());
    EXPECT_EQ(light.intensity, 0.0f);
    scene.StepSeconds(0.5f);
    // Half a second into the one-second fade, the intensity is 2 * 0.5 * 1.5 = 1.5.
    EXPECT_FLOAT_EQ(light.intensity, 2.0f * 0.5f * 1.5f);
    scene.StepSeconds(1.0f);
    // By now 1.5 s of fade have passed, yet the intensity holds at 2 * 1.5 = 3. Without a limit it
    // would be 4.5.
    EXPECT_FLOAT_EQ(light.intensity, 3.0f);
}

TEST(NeonFinishedParticleSystem, AWinBurstsAfterOneToTwoSecondsAndALossNever) {
    for (const bool success : {true, false}) {
        TestScene scene(testing::ContentFolder(), kFrame);
        RegisterConfig(scene);
        NeonView& sign = MakeFlatSign(scene, 2);
        engine::Node& node = scene.scene().CreateNode("Sparks", &sign.node());
        auto& sparks = node.AddComponent<engine::ParticleSystem>();
        auto& fire = node.AddComponent<NeonFinishedParticleSystem>();
        // The step gives the sparks a frame to take their colour from the sign above them.
        scene.Step();
        // Either of the sign's two colours will do, since the test does not fix which one is
        // taken.
        const bool ownColor = sparks.startColor == sign.neonColors[0]->particlesColor || sparks.startColor == sign.neonColors[1]->particlesColor;
        EXPECT_TRUE(ownColor);
        testing::TraceCapture trace;
        StagesController::StageFinished.Raise(0, success);
        // One frame short of the shortest wait, so a win must not have burst yet either.
        scene.StepSeconds(1.0f - kFrame);
        EXPECT_FALSE(sparks.isPlaying());
        // The total is now 2 s and one frame, just past the longest wait, so a win must have burst
        // exactly once.
        scene.StepSeconds(1.0f + 2 * kFrame);
        EXPECT_EQ(trace.Texts("NeonFinishedParticleSystem").size(), success ? 1u : 0u);
        if (success) {
            EXPECT_GE(fire.fireTimer(), 2.0f - 1.0f);
        } else {
            // A loss must leave the timer at -1, so no burst is still waiting to happen after the
            // test stops looking.
            EXPECT_EQ(fire.fireTimer(), -1.0f);
        }
    }
}

TEST(NeonAnimationController, AFigureStartsMovingThreeSecondsAfterTheResultEvenALossWhichFiresNoSparks) {
    TestScene scene(testing::ContentFolder(), kFrame);
    RegisterConfig(scene);
    engine::Node& sign = scene.Instantiate("prefabs/neon_signs/fish");
    sign.GetComponent<NeonView>()->Initialize(nullptr, false);
    engine::Node& figure = *sign.Find("Tubes/Figure");
    testing::TraceCapture trace;
    // The result is a loss, so any movement seen below cannot depend on the stage being won.
    StagesController::StageFinished.Raise(0, false);
    scene.StepSeconds(3.0f);
    EXPECT_EQ(figure.localPosition(), engine::Vec3(0.0f)) << "still during the delay";
    scene.StepSeconds(1.0f);
    // Only the fact that the figure has moved is checked, because how far it gets depends on the
    // authored animation.
    EXPECT_NE(figure.localPosition(), engine::Vec3(0.0f));
    // This brings the total to seven seconds after the result, well past the two seconds within
    // which a win would have fired its sparks.
    scene.StepSeconds(3.0f);
    EXPECT_TRUE(trace.Texts("NeonFinishedParticleSystem").empty());
}

TEST(NeonAnimationController, StillsTheFigureOfEverySignThatMovesOneWithoutAWarning) {
    for (const char* path : {"prefabs/neon_signs/fish", "prefabs/neon_signs/rocket"}) {
        SCOPED_TRACE(path);
        TestScene scene(testing::ContentFolder(), kFrame);
        RegisterConfig(scene);
        // The capture has to start before the sign is created, because the warning would be logged
        // while its components wake.
        engine::LogCapture log;
        engine::Node& sign = scene.Instantiate(path);
        auto* animator = sign.GetComponentInChildren<engine::Animator>(true);
        ASSERT_NE(animator, nullptr);
        EXPECT_FALSE(log.Contains("cannot set")) << "the sign's controller wakes before the animator below it";
        // No frame is stepped and Initialize is not called, so the figure must already be stilled
        // when Instantiate returns.
        EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    }
}

}  // namespace
}  // namespace wirecity
