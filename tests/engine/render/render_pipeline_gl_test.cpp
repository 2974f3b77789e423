#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "engine/app/window.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/node.h"
#include "tests/engine/render/gl_test_helpers.h"
#include "tests/support/test_scene.h"

namespace engine {
namespace {

using wirecity::testing::ContentFolder;
using wirecity::testing::TestScene;

constexpr int kWidth = 160, kHeight = 160;

// A real window and pipeline under the offscreen video driver (unless another is chosen), over a
// floor seen from straight above, lit by a sun that slants towards +z.
class RenderPipelineGl : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        _window = Window::Open("render test", kWidth, kHeight, error);
        ASSERT_TRUE(_window) << error;
        testing::PinGraphicsDriver();
        _pipeline = std::make_unique<RenderPipeline>(ContentFolder());
        _scene = std::make_unique<TestScene>();

        Node& eye = _scene->scene().CreateNode("Camera");
        eye.SetLocalPosition(Vec3(0, 10, 0));
        eye.SetLocalRotation(QuatFromEulerDegrees(Vec3(90, 0, 0)));
        camera = &eye.AddComponent<Camera>([](Camera& c) { c.fieldOfView = 40.0f; });
        Node& sunNode = _scene->scene().CreateNode("Sun");
        sunNode.SetLocalRotation(QuatFromEulerDegrees(Vec3(60, 0, 0)));
        sun = &sunNode.AddComponent<DirectionalLight>([](DirectionalLight& l) {
            l.ambientColor = Color{0.2f, 0.2f, 0.2f, 1};
            l.shadowStrength = 1.0f;
        });
        white.SetColor("_Color", Color{1, 1, 1, 1});
        white.SetFloat("_Glossiness", 0.0f);
        floor = &Spawn("Floor", "plane", Vec3(0), Vec3(1));
    }
    void TearDown() override {
        _scene.reset();
        _pipeline.reset();
        _window.reset();
    }

    MeshRenderer& Spawn(const std::string& name, const std::string& mesh, Vec3 position, Vec3 scale) {
        Node& node = _scene->scene().CreateNode(name);
        node.SetLocalPosition(position);
        node.SetLocalScale(scale);
        return node.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            r.mesh = mesh;
            r.sharedMaterials = {&white};
        });
    }

    // Draws a frame (at a game time, if given) and reads the colour where a world point lands.
    void Draw(std::optional<float> time = std::nullopt) {
        _scene->Step();
        if (time) Time::time = *time;
        _pipeline->Render(_scene->scene(), kWidth, kHeight);
        _pixels = _pipeline->ReadPixels(kWidth, kHeight);
    }
    Vec3 At(Vec3 world) const {
        const Vec3 v = camera->WorldToViewportPoint(world);
        const int x = std::clamp(int(v.x * kWidth), 0, kWidth - 1), y = std::clamp(int((1.0f - v.y) * kHeight), 0, kHeight - 1);
        const uint8_t* p = &_pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        return Vec3(p[0], p[1], p[2]);
    }
    static float Brightness(Vec3 c) { return (c.x + c.y + c.z) / 3.0f; }

    Camera* camera = nullptr;
    DirectionalLight* sun = nullptr;
    MeshRenderer* floor = nullptr;
    Material white;
    RenderPipeline& pipeline() { return *_pipeline; }
    Scene& scene() { return _scene->scene(); }
    std::vector<uint8_t> _pixels;

private:
    std::unique_ptr<Window> _window;
    std::unique_ptr<RenderPipeline> _pipeline;
    std::unique_ptr<TestScene> _scene;
};

TEST_F(RenderPipelineGl, EveryShaderOfTheContentCompilesInEveryVariant) {
    EXPECT_EQ(pipeline().CompileAllShaders(), std::vector<std::string>{});
}

TEST_F(RenderPipelineGl, TheSunCastsShadowsFromCastersOntoReceivers) {
    // The box floats over the origin; the sun, slanting towards +z, drops its shadow beyond it.
    MeshRenderer& box = Spawn("Box", "box", Vec3(0, 2, 0), Vec3(1.5f, 0.5f, 1.5f));
    const Vec3 shade(0, 0, 2.0f), open(0, 0, -2.5f);
    struct Case {
        bool shadows, casts, receives, shadowed;
    };
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {true, true, false, false},
        {false, true, true, false},
    };
    for (const Case& c : cases) {
        sun->shadows = c.shadows;
        box.castShadows = c.casts;
        floor->receiveShadows = c.receives;
        Draw();
        const float ratio = Brightness(At(shade)) / std::max(Brightness(At(open)), 1.0f);
        if (c.shadowed) EXPECT_LT(ratio, 0.6f) << c.casts << c.receives;
        else EXPECT_GT(ratio, 0.95f) << c.shadows << c.casts << c.receives;
    }
}

TEST_F(RenderPipelineGl, AnOwnMaterialChangesOneRendererAndItsPropertiesShow) {
    MeshRenderer& left = Spawn("Left", "box", Vec3(-1.5f, 0.5f, 0), Vec3(1));
    Spawn("Right", "box", Vec3(1.5f, 0.5f, 0), Vec3(1));
    const Vec3 l(-1.5f, 1, 0), r(1.5f, 1, 0);
    Draw();
    const Vec3 before = At(l);
    EXPECT_EQ(before, At(r));

    left.material().SetColor("_Color", Color{1, 0, 0, 1});
    Draw();
    EXPECT_GT(At(l).x, 100.0f);
    EXPECT_LT(At(l).y, 10.0f) << "red";
    EXPECT_EQ(At(r), before) << "the other renderer keeps the shared material";

    // A lamp shines in its own colour by "_Emission", scaled by its brightness "_Master".
    left.material().SetColor("_Color", Color{0, 0.25f, 0, 1});
    left.material().SetFloat("_Emission", 1.5f);
    left.material().SetFloat("_Master", 0.0f);
    Draw();
    const float dark = At(l).y;
    left.material().SetFloat("_Master", 1.0f);
    Draw();
    EXPECT_GT(At(l).y, dark + 60.0f);
    left.material().SetFloat("_Emission", 0.0f);
    left.material().SetColor("_Color", Color{1, 0, 0, 1});

    // The shared material changes every renderer still using it.
    white.SetColor("_Color", Color{0, 0, 1, 1});
    Draw();
    EXPECT_GT(At(r).z, 100.0f);
    EXPECT_LT(At(r).x, 10.0f);
}

// Draws of two materials of one shader and one of another, made interleaved, come out each in
// its own colour although each program is bound once and each material's values sent once; a
// frame where nothing changed sends no mesh again, only the two views' blocks (light, camera).
TEST_F(RenderPipelineGl, ASteadyFrameBindsEachProgramOnceAndSendsOnlyWhatChanged) {
    Material red, green;
    red.SetColor("_Color", Color{1, 0, 0, 1});
    red.SetFloat("_Glossiness", 0.0f);
    green.shader = "unlit";
    green.SetColor("_Color", Color{0, 1, 0, 1});
    Material* materials[] = {&white, &red, &green};
    std::vector<MeshRenderer*> boxes;
    std::vector<Vec3> tops;
    for (int i = 0; i < 6; ++i) {
        const Vec3 at(-2.5f + float(i), 0.25f, 0.0f);
        boxes.push_back(&Spawn("Box" + std::to_string(i), "box", at, Vec3(0.6f, 0.5f, 0.6f)));
        boxes.back()->sharedMaterials = {materials[i % 3]};
        tops.push_back(at + Vec3(0, 0.25f, 0));
    }
    auto expectOthersKeepTheirColours = [&](int changedMaterial) {
        for (int i = 0; i < 6; ++i) {
            if (i % 3 == changedMaterial) continue;
            const Vec3 c = At(tops[size_t(i)]);
            if (i % 3 == 0) EXPECT_NEAR(c.x, c.z, 2.0f) << "box " << i << " white";
            else if (i % 3 == 1) EXPECT_GT(c.x, c.z) << "box " << i << " red";
            else EXPECT_GT(c.y, c.x) << "box " << i << " green";
        }
    };
    auto expectColours = [&](const char* when) {
        for (int i = 0; i < 6; ++i) {
            const Vec3 c = At(tops[size_t(i)]);
            const int strongest = c.x > c.y && c.x > c.z ? 0 : c.y > c.z ? 1 : 2;
            if (i % 3 == 0) EXPECT_NEAR(c.x, c.z, 2.0f) << when << ": box " << i << " white";
            else EXPECT_EQ(strongest, i % 3 == 1 ? 0 : 1) << when << ": box " << i;
        }
    };
    Draw();  // compiles, uploads the box and floor meshes
    expectColours("first frame");
    Draw();
    expectColours("steady frame");
    const RenderStats& steady = pipeline().stats();
    EXPECT_EQ(steady.programBinds, 3) << "standard, unlit and the shadow map's";
    EXPECT_EQ(steady.uploadedBytes, int64_t(2 * sizeof(FrameBlock)));
    EXPECT_EQ(steady.drawCalls, 7) << "six boxes and the floor";
    EXPECT_EQ(steady.shadowCasters, 5) << "the opaque ones; unlit blends";
    // Per draw only what is the object's own: its matrices.
    EXPECT_LE(steady.uniformCalls, 2 * steady.drawCalls + steady.shadowCasters + 2);

    // A value changed between frames reaches the program although the last frame sent the old.
    red.SetColor("_Color", Color{0, 0, 1, 1});
    Draw();
    for (int i : {1, 4}) {
        EXPECT_GT(At(tops[size_t(i)]).z, 100.0f) << "box " << i;
        EXPECT_LT(At(tops[size_t(i)]).x, 10.0f) << "box " << i;
    }
    expectOthersKeepTheirColours(1);

    // A tube moved along sends its new shape (position, normal, uv: 32 bytes a vertex) but not
    // its colours or triangles, which stay as they were.
    std::vector<Node*> bones;
    for (int i = 0; i < 4; ++i) {
        bones.push_back(&scene().CreateNode("Bone" + std::to_string(i)));
        bones.back()->SetLocalPosition(Vec3(-1.5f + float(i), 1.0f, 1.5f));
    }
    auto& tube = scene().CreateNode("Tube").AddComponent<SkinnedMeshRenderer>([&](SkinnedMeshRenderer& r) {
        r.bones = bones;
        r.sharedMaterials = {&white};
    });
    Draw();
    bones[2]->SetLocalPosition(Vec3(0.5f, 1.3f, 1.5f));
    Draw();
    EXPECT_EQ(pipeline().stats().uploadedBytes, int64_t(2 * sizeof(FrameBlock) + tube.BakeMesh().vertices.size() * 32));
}

// City blocks of one mesh, each with its own copy of one material, cost one draw; each copy
// still shows its own fill and its own place.
TEST_F(RenderPipelineGl, CopiesOfACityBlockDrawInOneCallEachWithItsOwnFill) {
    Material block;
    block.shader = "city";
    block.SetColor("_Color", Color{0.2f, 0.2f, 0.3f, 1});
    block.SetColor("_LitColor", Color{1, 0.8f, 0.3f, 1});
    std::vector<Vec3> tops;
    std::vector<MeshRenderer*> blocks;
    for (int i = 0; i < 5; ++i) {
        const Vec3 at(-2.0f + float(i), 0.5f, 0.0f);
        blocks.push_back(&Spawn("Block" + std::to_string(i), "box", at, Vec3(0.6f, 1.0f, 0.6f)));
        blocks.back()->sharedMaterials = {&block};
        blocks.back()->material().SetFloat("_StartPoint", 3.0f);
        blocks.back()->material().SetFloat("_GradientFill", i % 2 ? 1.0f : 0.0f);
        tops.push_back(at + Vec3(0, 0.5f, 0));
    }
    Draw();
    Draw();
    EXPECT_EQ(pipeline().stats().drawCalls, 2) << "the floor and one call for the blocks";
    for (int i = 0; i < 5; ++i) {
        const float brightness = Brightness(At(tops[size_t(i)]));
        if (i % 2) EXPECT_GT(brightness, 120.0f) << "block " << i << " filled with light";
        else EXPECT_LT(brightness, 100.0f) << "block " << i << " dark";
    }
    // A block whose colour differs needs its own call; the others still share one.
    blocks[0]->material().SetColor("_Color", Color{0, 0, 1, 1});
    Draw();
    EXPECT_EQ(pipeline().stats().drawCalls, 3);
    EXPECT_GT(At(tops[0]).z, At(tops[0]).x + 60.0f) << "blue";
    EXPECT_GT(Brightness(At(tops[1])), 120.0f);
}

// The properties the game sets on each shader change the picture the way the game means them.
TEST_F(RenderPipelineGl, ShaderPropertiesDoWhatTheirNamesSay) {
    Material m;
    floor->sharedMaterials = {&m};
    const Vec3 west(-2.5f, 0, 0), east(2.5f, 0, 0), north(0, 0, 2.5f), south(0, 0, -2.5f);
    auto sample = [&](Vec3 point, std::optional<float> time = std::nullopt) {
        Draw(time);
        return At(point);
    };

    // Floor gradient: from "_ColorA" at "_Start" to "_ColorB" at "_End"; "_Rotation" is the
    // angle from end - start to +z, plus half a turn, in radians.
    m = Material();
    m.shader = "floor_gradient";
    m.SetColor("_ColorA", Color{1, 0, 0, 1});
    m.SetColor("_ColorB", Color{0, 0, 1, 1});
    m.SetVector("_Start", Vec4(0, 0, -3, 0));
    m.SetVector("_End", Vec4(0, 0, 3, 0));
    m.SetFloat("_Rotation", 3.14159265f);
    Draw();
    EXPECT_GT(At(south).x, At(south).z * 3.0f) << "red at the start";
    EXPECT_GT(At(north).z, At(north).x * 3.0f) << "blue at the end";
    m.SetVector("_Start", Vec4(-3, 0, 0, 0));
    m.SetVector("_End", Vec4(3, 0, 0, 0));
    m.SetFloat("_Rotation", glm::radians(-90.0f + 180.0f));  // end - start is +x: -90 degrees to +z
    Draw();
    EXPECT_GT(At(west).x, At(west).z * 3.0f);
    EXPECT_GT(At(east).z, At(east).x * 3.0f);

    // Power box: the glow in its colour sits at "_Pos" and reaches "_Rad".
    m = Material();
    m.shader = "power_box";
    m.SetColor("_Color", Color{0, 0.3f, 0, 1});
    m.SetFloat("_Emission", 3.0f);
    m.SetVector("_Pos", Vec4(west, 0));
    m.SetFloat("_Rad", 1.5f);
    Draw();
    EXPECT_GT(At(west).y, At(east).y + 80.0f);
    m.SetVector("_Pos", Vec4(east, 0));
    Draw();
    EXPECT_GT(At(east).y, At(west).y + 80.0f);
    m.SetFloat("_Rad", 0.0f);
    Draw();
    EXPECT_NEAR(At(east).y, At(west).y, 8.0f) << "no radius, no glow";
    m.SetFloat("_Rad", 1.5f);
    m.SetFloat("_Emission", 0.0f);
    Draw();
    EXPECT_NEAR(At(east).y, At(west).y, 8.0f) << "no emission, no glow";
    m.SetFloat("_Emission", 3.0f);
    // "_Animate" pulses "_AnimSpeed" times a second: dimmest half a cycle after the brightest.
    m.SetFloat("_Rad", 1.5f);
    m.SetFloat("_Animate", 1.0f);
    m.SetFloat("_AnimSpeed", 1.0f);
    EXPECT_GT(sample(east, 0.0f).y, sample(east, 0.5f).y + 60.0f);

    // Neon cable: lit from "_PointPosition" as far as "_Distance".
    m = Material();
    m.shader = "neon_cable";
    m.SetColor("_Color", Color{0, 1, 1, 1});
    m.SetVector("_PointPosition", Vec4(-3, 0, 0, 0));
    m.SetFloat("_Distance", 1.5f);
    Draw();
    EXPECT_GT(At(west).z, At(east).z + 100.0f) << "near the point it is lit";
    m.SetFloat("_Distance", 10.0f);
    Draw();
    EXPECT_NEAR(At(east).z, At(west).z, 40.0f) << "the light has reached the far end";
    EXPECT_GT(At(east).z, 200.0f);

    // Neon tube: "_OverallPower" (never below "_MinimumPower") lights it; "_EditModeMix" turns it
    // to "_EditModeColor"; "_Value" from -1 widens the glow up to -0.15.
    m = Material();
    m.shader = "neon_tube";
    m.SetColor("_Color", Color{1, 0, 1, 1});
    m.SetFloat("_OverallPower", 1.0f);
    const float lit = sample(north).x;
    m.SetFloat("_OverallPower", 0.0f);
    m.SetFloat("_MinimumPower", 0.1f);
    const float off = sample(north).x;
    EXPECT_GT(lit, off * 4.0f);
    EXPECT_GT(off, 5.0f) << "the minimum power keeps a glimmer";
    m.SetFloat("_OverallPower", 1.0f);
    m.SetFloat("_EditModeMix", 1.0f);
    m.SetColor("_EditModeColor", Color{0, 1, 0, 1});
    const Vec3 edit = sample(north);
    EXPECT_GT(edit.y, 200.0f);
    EXPECT_LT(edit.x, 30.0f);

    // City: "_LitState" lights a ground, "_GroundLitAmount" the foot of a building and
    // "_GradientFill" of "_StartPoint" fills it with light from the ground up.
    m = Material();
    m.shader = "city";
    const float dark = Brightness(sample(north));
    for (const char* property : {"_LitState", "_GroundLitAmount", "_GradientFill"}) {
        m = Material();
        m.shader = "city";
        m.SetFloat("_StartPoint", 3.0f);
        m.SetFloat(property, 1.0f);
        EXPECT_GT(Brightness(sample(north)), dark + 40.0f) << property;
    }

    // Standard: "_Animate" adds a pulse, "_WARNINGBLINK_ON" blinks red, "_MainTex" tiles.
    m = Material();
    m.shader = "standard";
    m.SetColor("_Color", Color{0.5f, 0.5f, 0.5f, 1});
    const Vec3 plain = sample(north, 0.0f);
    m.SetFloat("_Animate", 1.0f);
    EXPECT_GT(Brightness(sample(north, 0.0f)), Brightness(plain) + 20.0f);
    m.SetFloat("_Animate", 0.0f);
    m.EnableKeyword("_WARNINGBLINK_ON");
    const Vec3 on = sample(north, 0.3f), offPhase = sample(north, 0.1f);
    EXPECT_GT(on.x, on.y + 100.0f) << "red while the blink is on";
    EXPECT_NEAR(offPhase.x, plain.x, 6.0f) << "as before while it is off";
}

// Copies the camera's picture through a temporary target, as a bloom would with more passes.
class CopyThroughTemporary final : public ImageEffect {
public:
    int frames = 0;
    void OnRenderImage(RenderPipeline& pipeline, RenderTexture& source, RenderTexture* destination) override {
        RenderTexture* half = pipeline.GetTemporary(source.width(), source.height());
        pipeline.Blit(source, half);
        pipeline.Blit(*half, destination);
        pipeline.ReleaseTemporary(half);
        ++frames;
    }
};

TEST_F(RenderPipelineGl, FullScreenPassesOnTemporaryTargetsKeepThePicture) {
    Spawn("Box", "box", Vec3(0, 0.5f, 0), Vec3(1));
    Draw();
    const std::vector<uint8_t> plain = _pixels;

    auto& effect = camera->node().AddComponent<CopyThroughTemporary>();
    Draw();
    Draw();
    EXPECT_EQ(effect.frames, 2);
    ASSERT_EQ(_pixels.size(), plain.size());
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += std::abs(int(_pixels[i]) - int(plain[i])) > 2;
    EXPECT_LT(differing, int(plain.size() / 100));

    RenderTexture* a = pipeline().GetTemporary(64, 64);
    RenderTexture* b = pipeline().GetTemporary(64, 64);
    EXPECT_NE(a, b) << "two taken at once are two";
    pipeline().ReleaseTemporary(a);
    EXPECT_EQ(pipeline().GetTemporary(64, 64), a) << "a released target is taken again";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A bloom as the game's camera runs it: a chain of halved targets down with the threshold, back
// up adding each level, then the glow over the picture.
class Bloom final : public ImageEffect {
public:
    float threshold = 1.0f, softThreshold = 0.5f, intensity = 1.0f;
    int iterations = 4;
    bool debug = false;
    Material material;

    void OnRenderImage(RenderPipeline& pipeline, RenderTexture& source, RenderTexture* destination) override {
        material.shader = "bloom";
        const float knee = threshold * softThreshold;
        material.SetVector("_Filter", Vec4(threshold, threshold - knee, 2.0f * knee, 0.25f / (knee + 0.00001f)));
        material.SetFloat("_Intensity", intensity);
        int w = source.width() / 2, h = source.height() / 2;
        RenderTexture* levels[16] = {};
        levels[0] = pipeline.GetTemporary(w, h, false, source.format());
        pipeline.Blit(source, levels[0], material, 0);
        RenderTexture* current = levels[0];
        int i = 1;
        for (; i < iterations && h >= 4; ++i) {
            w /= 2;
            h /= 2;
            levels[i] = pipeline.GetTemporary(w, h, false, source.format());
            pipeline.Blit(*current, levels[i], material, 1);
            current = levels[i];
        }
        for (int j = i - 2; j >= 0; --j) {
            pipeline.Blit(*current, levels[j], material, 2);
            pipeline.ReleaseTemporary(current);
            current = levels[j];
        }
        if (debug) {
            pipeline.Blit(*current, destination, material, 4);
        } else {
            pipeline.SetBlitTexture("_SourceTex", &source);
            pipeline.Blit(*current, destination, material, 3);
        }
        pipeline.ReleaseTemporary(current);
    }
};

TEST_F(RenderPipelineGl, BrightLightBloomsThroughHalfFloatTargets) {
    white.SetColor("_Color", Color{0.1f, 0.1f, 0.1f, 1});
    MeshRenderer& lamp = Spawn("Lamp", "box", Vec3(0, 0.5f, 0), Vec3(1));
    lamp.material().SetColor("_Color", Color{1, 1, 1, 1});
    lamp.material().SetFloat("_Emission", 2.5f);  // about three times brighter than white
    const Vec3 beside(0.9f, 0, 0), far(-3.5f, 0, 3.5f);
    Draw();
    const float plain = Brightness(At(beside));

    auto& bloom = camera->node().AddComponent<Bloom>();
    Draw();
    EXPECT_GT(Brightness(At(beside)), plain + 25.0f) << "the lamp's glow spills over the floor beside it";
    EXPECT_GT(Brightness(At(Vec3(0, 1, 0))), 250.0f) << "the lamp itself";

    bloom.debug = true;
    Draw();
    EXPECT_LT(Brightness(At(far)), 3.0f) << "the glow alone: dark away from the lamp";
    EXPECT_GT(Brightness(At(Vec3(0, 1, 0))), 100.0f);

    bloom.debug = false;
    bloom.threshold = 10.0f;
    Draw();
    EXPECT_NEAR(Brightness(At(beside)), plain, 4.0f) << "nothing is that bright";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderPipelineGl, ScreenshotsAreThePictureAsPng) {
    Spawn("Box", "box", Vec3(0, 0.5f, 0), Vec3(1));
    Draw();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "wirecity-render-test.png";
    ASSERT_TRUE(WritePng(file, kWidth, kHeight, _pixels));
    int w = 0, h = 0, channels = 0;
    unsigned char* read = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_TRUE(std::equal(_pixels.begin(), _pixels.end(), read));
    stbi_image_free(read);
    std::filesystem::remove(file);
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", kWidth, kHeight, _pixels));
}

// Phones run OpenGL ES 3.0: every shader compiles under its prelude too.
TEST(RenderPipelineGles, EveryShaderCompilesUnderOpenGlEs3) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL ES 3 context here: " << SDL_GetError();
    }
    ASSERT_FALSE(epoxy_is_desktop_gl());
    testing::PinGraphicsDriver();
    {
        RenderPipeline pipeline(ContentFolder());
        EXPECT_EQ(pipeline.CompileAllShaders(), std::vector<std::string>{});
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
