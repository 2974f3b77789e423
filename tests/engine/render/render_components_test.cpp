/*
 * Checks the render components through the geometry, state and coordinates they produce, without
 * looking at a drawn picture. The first tests cover generated meshes; the rest put a component
 * into a TestScene, step time or move nodes, and read the result back. Settings passed as a lambda
 * to Spawn or AddComponent are applied while the component is made. Meshes that are built on
 * demand are compared by version to tell a rebuild from a reuse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/label.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

using wirecity::testing::TestScene;

// Every generated mesh is well formed: indices in range, unit normals, submeshes covering the
// index list, and the submeshes its users colour separately.
TEST(Meshes, EveryGeneratedMeshIsWellFormed) {
    struct Case {
        std::string name;
        size_t submeshes;
    };
    std::vector<Case> cases = {{"box", 1}, {"quad", 1}, {"plane", 1}, {"cylinder", 1}, {"sphere", 1},
                               {"plug", 2}, {"socket", 2}};
    // Every prism has two submeshes, so that its top can be coloured apart from its body.
    for (std::string_view shape : meshes::PrismShapes()) cases.push_back({"prism/" + std::string(shape), 2});
    ASSERT_EQ(meshes::PrismShapes().size(), 7u) << "Rectangle, Square, Tiny, Floor, Triangle, Rhomb, Hexagon";

    for (const Case& c : cases) {
        const Mesh* mesh = meshes::Find(c.name);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mesh->subMeshCount(), c.submeshes) << c.name;
        // Each submesh must start where the one before it ended, and the sum must equal the index
        // count. Together these rule out gaps, overlaps and indices no submesh draws.
        uint32_t covered = 0;
        for (const SubMesh& s : mesh->submeshes) {
            EXPECT_EQ(s.firstIndex, covered) << c.name;
            EXPECT_GT(s.indexCount, 0u) << c.name;
            EXPECT_EQ(s.indexCount % 3, 0u) << c.name;
            covered += s.indexCount;
        }
        EXPECT_EQ(covered, mesh->indices.size()) << c.name;
        // ASSERT stops at the first bad index or normal, where EXPECT would report every one in
        // the mesh.
        for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size()) << c.name;
        for (const Vertex& v : mesh->vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << c.name;
    }
    // An unknown shape gives null, so callers that build names must check the result.
    EXPECT_EQ(meshes::Find("prism/Star"), nullptr);
}

TEST(Meshes, PrismsStandOnTheFloorWithTheirShapesOutline) {
    struct Case {
        const char* shape;
        size_t corners;
    };
    const Case cases[] = {{"Rectangle", 4}, {"Square", 4}, {"Tiny", 4}, {"Floor", 4}, {"Triangle", 3}, {"Rhomb", 4}, {"Hexagon", 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(meshes::PrismOutline(c.shape).size(), c.corners) << c.shape;
        const Bounds b = meshes::Find(std::string("prism/") + c.shape)->bounds();
        EXPECT_NEAR(b.min.y, 0.0f, 1e-5f) << c.shape;
        EXPECT_NEAR(b.max.y, meshes::PrismHeight(c.shape), 0.01f) << c.shape;
    }
    // The top face, the part that lights up, faces up.
    const Mesh& hexagon = *meshes::Find("prism/Hexagon");
    // Submesh 1 is the top. Its vertices are reached through the index list, since firstIndex
    // counts indices and not vertices.
    const SubMesh top = hexagon.submeshes[1];
    for (uint32_t k = 0; k < top.indexCount; ++k) {
        EXPECT_GT(hexagon.vertices[hexagon.indices[top.firstIndex + k]].normal.y, 0.99f);
    }
}

TEST(SkinnedMeshRenderer, TheTubeFollowsItsBonesAndRebuildsWhenOneMoves) {
    TestScene scene;
    std::vector<Node*> bones;
    for (int i = 0; i < 5; ++i) {
        Node& bone = scene.scene().CreateNode("Bone" + std::to_string(i));
        // The bones hang in a curve: for i from 0 to 4 the heights are 0, -0.6, -0.8, -0.6 and 0.
        bone.SetLocalPosition(Vec3(float(i), -0.2f * float(i * (4 - i)), 0.0f));
        bones.push_back(&bone);
    }
    auto& cable = scene.Spawn<SkinnedMeshRenderer>("Cable", [&](SkinnedMeshRenderer& r) {
        r.bones = bones;
        r.radius = 0.1f;
        r.sides = 8;
    });
    const Mesh& tube = cable.BakeMesh();
    const uint64_t version = tube.version();
    ASSERT_EQ(tube.subMeshCount(), 2u) << "wall and end caps";
    // Length runs along the bones. The two outer segments go 1 across and 0.6 down or up, the two
    // inner ones 1 across and 0.2, so the total is about 2 x 1.166 + 2 x 1.020 = 4.372.
    EXPECT_NEAR(cable.length(), 4.0f + 2.0f * (std::sqrt(1.0f + 0.36f) - 1.0f) + 2.0f * (std::sqrt(1.0f + 0.04f) - 1.0f), 1e-3f);
    float minU = 1.0f, maxU = 0.0f, lowest = 0.0f;
    for (const Vertex& v : tube.vertices) {
        minU = std::min(minU, v.uv.x);
        maxU = std::max(maxU, v.uv.x);
        lowest = std::min(lowest, v.position.y);
    }
    EXPECT_FLOAT_EQ(minU, 0.0f);
    EXPECT_FLOAT_EQ(maxU, 1.0f);
    // The tolerance allows for eight flat sides, whose corners need not point straight down.
    EXPECT_NEAR(lowest, -0.8f - 0.1f, 0.03f) << "the sag of the middle bone, less the radius";

    EXPECT_EQ(cable.BakeMesh().version(), version) << "nothing moved, nothing rebuilt";
    // Moving a bone does not itself build anything here; the next BakeMesh call notices the change
    // and rebuilds.
    bones[2]->SetLocalPosition(Vec3(2.0f, -2.0f, 0.0f));
    EXPECT_NE(cable.BakeMesh().version(), version);
    // The bone lies at -2 exactly, so the wall around it has to reach lower.
    EXPECT_LT(cable.BakeMesh().bounds().min.y, -2.0f);
}

TEST(SkinnedMeshRenderer, ATrembleBelowTheRebuildDistanceKeepsTheTubeButDriftBeyondItDoesNot) {
    TestScene scene;
    std::vector<Node*> bones;
    for (int i = 0; i < 3; ++i) {
        bones.push_back(&scene.scene().CreateNode("Bone" + std::to_string(i)));
        bones.back()->SetLocalPosition(Vec3(float(i), 0.0f, 0.0f));
    }
    auto& cable = scene.Spawn<SkinnedMeshRenderer>("Cable", [&](SkinnedMeshRenderer& r) { r.bones = bones; });
    const uint64_t built = cable.BakeMesh().version();
    const float step = SkinnedMeshRenderer::kRebuildDistance * 0.3f;
    // Three small steps one way: the first two stay within the distance of where the tube was
    // built, the third leaves it, though no single step is large.
    const bool rebuilt[] = {false, false, true};
    // With the factor 1.25 the middle bone stands at 0.375, 0.75 and 1.125 times the rebuild
    // distance. Each step is measured from where the tube was built, not from the last position;
    // otherwise steps of 0.375 would never add up to a rebuild.
    for (int i = 0; i < 3; ++i) {
        bones[1]->SetLocalPosition(Vec3(1.0f, step * float(i + 1) * 1.25f, 0.0f));
        EXPECT_EQ(cable.BakeMesh().version() != built, rebuilt[i]) << "step " << i;
    }
    // Read again because the third step rebuilt the tube; comparing with the first version would
    // pass even if the radius were ignored.
    const uint64_t rebuiltVersion = cable.BakeMesh().version();
    cable.radius *= 2.0f;
    EXPECT_NE(cable.BakeMesh().version(), rebuiltVersion) << "a setting that changes rebuilds at once";
}

TEST(ParticleSystem, BurstsFlyFallAndFade) {
    TestScene scene;
    // With no start speed, gravity alone moves the sparks. Half a second of free fall is about 0.5
    // x 9.81 x 0.25 = 1.2 units, well past the 0.5 checked below.
    auto& sparks = scene.Spawn<ParticleSystem>("Sparks", [](ParticleSystem& p) {
        p.burstCount = 40;
        p.startLifetime = 1.0f;
        p.startSpeed = 0.0f;
        p.gravityModifier = 1.0f;
        p.startColor = Color{1, 0.5f, 0, 1};
    });
    EXPECT_FALSE(sparks.isAlive());
    sparks.Play();
    EXPECT_EQ(sparks.particleCount(), 40u);
    EXPECT_EQ(sparks.particles()[0].color, (Color{1, 0.5f, 0, 1}));
    scene.StepSeconds(0.5f);
    for (const Particle& p : sparks.particles()) EXPECT_LT(p.position.y, -0.5f) << "gravity pulls them down";
    EXPECT_TRUE(sparks.isPlaying());
    // This brings the total to 1.1 seconds, beyond both the one-second cycle and the one-second
    // lifetime, so playing and living particles end together.
    scene.StepSeconds(0.6f);
    EXPECT_FALSE(sparks.isPlaying()) << "one cycle of one second, not looping";
    EXPECT_EQ(sparks.particleCount(), 0u) << "every particle lived out its time";
    EXPECT_FALSE(sparks.isAlive());
}

TEST(ParticleSystem, LoopsRateLimitAndStop) {
    TestScene scene;
    // playOnAwake is set in the lambda and must take effect without a step: the fountain is
    // expected to be playing as soon as Spawn returns.
    auto& p = scene.Spawn<ParticleSystem>("Fountain", [](ParticleSystem& s) {
        s.burstCount = 10;
        s.rateOverTime = 20.0f;
        s.duration = 0.5f;
        s.looping = true;
        // Far longer than the test runs, so no particle dies and the count can only rise to the
        // limit.
        s.startLifetime = 50.0f;
        s.maxParticles = 50;
        s.playOnAwake = true;
        s.shape = ParticleShape::Cone;
    });
    EXPECT_TRUE(p.isPlaying());
    scene.StepSeconds(0.55f);
    // The burst of 10, then 20 a second for half a second, then the burst of the second loop.
    // Asking for 9 from the last leaves room for one particle lost to rounding.
    EXPECT_GE(p.particleCount(), 10u + 10u + 9u) << "burst, half a second of rate, the next burst";
    scene.StepSeconds(3.0f);
    // Unlimited, eight bursts and about 70 particles from the rate would have come to some 150 by
    // now.
    EXPECT_EQ(p.particleCount(), 50u) << "never more than maxParticles";
    // Adding 9.81 times the age puts back the upward speed that full gravity would have taken, so
    // even falling particles show that they were launched upwards.
    for (const Particle& s : p.particles()) EXPECT_GT(s.velocity.y + 9.81f * s.age, 0.0f) << "the cone points up";
    // With true the living particles go at once; with lifetimes of 50 seconds they would otherwise
    // keep the system alive.
    p.Stop(true);
    EXPECT_EQ(p.particleCount(), 0u);
    EXPECT_FALSE(p.isAlive());
}

TEST(Animator, ParametersChooseStatesWhoseTracksMoveNodesAndMaterials) {
    TestScene scene;
    Node& root = scene.scene().CreateNode("Box");
    Node& lid = scene.scene().CreateNode("Lid", &root);
    auto& renderer = lid.AddComponent<MeshRenderer>();
    auto& animator = root.AddComponent<Animator>([](Animator& a) {
        auto parameter = [](const char* name, AnimatorParameterType type) {
            AnimatorParameter p;
            p.name = name;
            p.type = type;
            return p;
        };
        auto track = [](AnimatedProperty property, const char* materialProperty, std::vector<float> from,
                        std::vector<float> to) {
            // The path names the child of the animator's node that the track drives. Each track
            // has two keys one second apart, with as many floats as the property needs: three for
            // a position, one for a material float.
            AnimationTrack t;
            t.path = "Lid";
            t.property = property;
            t.materialProperty = materialProperty;
            t.keys = {{0.0f, std::move(from)}, {1.0f, std::move(to)}};
            return t;
        };
        auto transition = [](const char* from, const char* to, const char* parameterName) {
            AnimatorTransition t;
            t.from = from;
            t.to = to;
            t.parameter = parameterName;
            return t;
        };
        a.parameters = {parameter("Open", AnimatorParameterType::Trigger), parameter("Speed", AnimatorParameterType::Float),
                        parameter("Lit", AnimatorParameterType::Bool)};
        AnimatorState idle;
        idle.name = "Idle";
        AnimatorState open;
        open.name = "Open";
        open.loop = false;
        // The Speed parameter scales how fast this state plays, so it has to be set for the
        // timings below to hold.
        open.speedParameter = "Speed";
        open.tracks = {track(AnimatedProperty::Position, "", {0, 0, 0}, {0, 2, 0}),
                       track(AnimatedProperty::MaterialFloat, "_Animate", {0}, {1})};
        a.states = {idle, open};
        a.transitions = {transition("Idle", "Open", "Open"), transition("", "Idle", "Lit")};
    });
    scene.Step();
    EXPECT_EQ(animator.currentState(), "Idle");

    // The trigger and the speed are both set before stepping, so Open runs at double speed from
    // its start. A quarter second then reaches 0.5 on the tracks: the lid is halfway to 2 and
    // _Animate halfway to 1.
    animator.SetTrigger("Open");
    animator.SetFloat("Speed", 2.0f);
    scene.StepSeconds(0.25f);
    EXPECT_EQ(animator.currentState(), "Open");
    EXPECT_FALSE(animator.GetBool("Open")) << "the transition consumed its trigger";
    EXPECT_NEAR(lid.localPosition().y, 1.0f, 0.1f) << "a quarter second at double speed";
    EXPECT_NEAR(renderer.DrawnMaterial(0)->GetFloat("_Animate"), 0.5f, 0.05f);
    // Now about 2.5 seconds into a track of one second; a looping state would have wrapped round
    // instead of resting at 2.
    scene.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(lid.localPosition().y, 2.0f) << "a state that does not loop holds its end";

    // Lit leads from Open back to Idle, and a single step is enough to take the transition.
    animator.SetBool("Lit", true);
    scene.Step();
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetFloat("Missing", 1.0f);  // warns once, changes nothing
    EXPECT_FALSE(animator.HasParameter("Missing"));
}

TEST(TextMesh, DrawsWithTheFontTheInterfaceUsesAlignedAboutItsNode) {
    TestScene scene;
    auto& text = scene.Spawn<TextMesh>("Sign", [](TextMesh& t) {
        t.text = "Neon Неон";
        t.characterSize = 2.0f;
    });
    auto& label = scene.scene().CreateNode("Label").AddComponent<Label>();
    ASSERT_NE(text.font, nullptr);
    EXPECT_EQ(text.font, label.font) << "one font asset for both";

    const Mesh& mesh = text.BuildMesh();
    // Four letters in each of the two words give 8 quads of 4 vertices.
    EXPECT_EQ(mesh.vertices.size(), 8u * 4u) << "a quad per letter, none for the space";
    const Bounds b = mesh.bounds();
    EXPECT_NEAR(b.center().x, 0.0f, 0.1f);
    EXPECT_NEAR(b.center().y, 0.0f, 0.4f);
    // Nine characters at half an em make 4.5 ems, or about 9 units.
    EXPECT_GT(b.size().x, 8.0f) << "nine characters of about half an em at two units an em";

    // No call announces the change: the next BuildMesh must notice the new alignment. The text now
    // starts at the node instead of being centred on it.
    text.alignment = Alignment::MiddleLeft;
    EXPECT_NEAR(text.BuildMesh().bounds().min.x, 0.0f, 0.2f);
    text.text = "";
    // Empty text yields no mesh at all, so whoever draws has to accept null.
    EXPECT_EQ(text.DrawMesh(), nullptr);
}

TEST(Camera, ViewportPointsAndRaysAgree) {
    TestScene scene;
    auto& camera = scene.Spawn<Camera>("Camera");
    // Five up and five back, pitched 45 degrees down, the camera looks straight at the origin.
    // That point therefore lands in the middle of the view, at a depth of the square root of 50,
    // about 7.07.
    camera.node().SetLocalPosition(Vec3(0, 5, -5));
    camera.node().SetLocalRotation(QuatFromEulerDegrees(Vec3(45, 0, 0)));
    camera.SetAspect(0.5f);

    const Vec3 centre = camera.WorldToViewportPoint(Vec3(0, 0, 0));
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.z, std::sqrt(50.0f), 1e-3f);
    const Vec3 right = camera.WorldToViewportPoint(Vec3(1, 0, 0));
    EXPECT_GT(right.x, 0.5f);
    const Vec3 far = camera.WorldToViewportPoint(Vec3(0, 0, 3));
    EXPECT_GT(far.y, 0.5f) << "further along the floor is higher on screen";

    // Goes from viewport to ray and back. Any distance along the ray gives the same x and y, so 7
    // is as good as another, and depth is not compared.
    for (Vec2 v : {Vec2(0.5f), Vec2(0.1f, 0.9f), Vec2(0.8f, 0.3f)}) {
        const Ray ray = camera.ViewportPointToRay(v);
        const Vec3 back = camera.WorldToViewportPoint(ray.GetPoint(7.0f));
        EXPECT_NEAR(back.x, v.x, 1e-3f);
        EXPECT_NEAR(back.y, v.y, 1e-3f);
    }
    // Window pixels of the headless screen, 1080 x 1920, as the pointer reports them.
    const Vec3 pixel = camera.WorldToScreenPoint(Vec3(1, 0, 2));
    const Ray touch = camera.ScreenPointToRay(Vec2(pixel));
    // The cross product of two unit vectors is zero when they lie on one line, so the ray through
    // the pixel must pass through the point that was projected.
    EXPECT_NEAR(glm::length(glm::cross(touch.direction, glm::normalize(Vec3(1, 0, 2) - touch.origin))), 0.0f, 1e-3f);
    // The origin is in the middle of the view, so its x is half of 1080.
    EXPECT_NEAR(camera.WorldToScreenPoint(Vec3(0)).x, 540.0f, 0.1f);
    EXPECT_EQ(Camera::Main(scene.scene()), &camera);
}

}  // namespace
}  // namespace engine
