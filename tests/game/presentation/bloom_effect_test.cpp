// The glow after the camera has drawn: how many levels a picture gets, the soft threshold, and on
// screen a glow around bright light in its own hue that leaves dim surfaces as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/app/window.h"
#include "engine/data/load_error.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/node.h"
#include "game/presentation/bloom_effect.h"
#include "tests/engine/render/gl_test_helpers.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

// The picture is halved with integer division until it would fall below two pixels, or until the
// iterations run out. A height of 8 gives 4 and 2, so two levels although four were asked for. A
// height of 1920 gives 960, 480, 240, 120, 60, 30, 15, 7 and 3, which makes nine of the sixteen.
TEST(BloomEffect, LevelsHalveFromHalfThePictureWhileTheyStayTwoPixelsHigh) {
    struct Case {
        int height;
        int iterations;
        int levels;
    };
    for (const Case& c : {Case{720, 4, 4}, Case{8, 4, 2}, Case{720, 1, 1}, Case{1920, 16, 9}, Case{4, 3, 1}}) {
        EXPECT_EQ(BloomEffect::LevelCount(c.height, c.iterations), c.levels) << c.height << " " << c.iterations;
    }
}

// With a threshold of 1 and a softness of 0.5 the knee is 0.5 wide on each side. The expected
// numbers fit x as the threshold, y as the threshold less the knee, z as twice the knee and w as
// 0.25 divided by the knee.
TEST(BloomEffect, TheSoftThresholdStartsAKneeBelowTheThreshold) {
    const engine::Vec4 f = BloomEffect::Filter(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(f.x, 1.0f);
    EXPECT_FLOAT_EQ(f.y, 0.5f);
    EXPECT_FLOAT_EQ(f.z, 1.0f);
    EXPECT_NEAR(f.w, 0.5f, 1e-4f);
}

// 0 and 17 lie just past either end of the range. The throw has to come out of AddComponent
// itself, once the lambda has set the value, so a bad setting fails while the scene is built and
// not at the first draw.
TEST(BloomEffect, LevelsOutsideOneToSixteenAreAFaultNamingTheNode) {
    for (const int iterations : {0, 17}) {
        TestScene scene;
        engine::Node& node = scene.scene().CreateNode("MainCamera");
        EXPECT_THROW(node.AddComponent<BloomEffect>([&](BloomEffect& b) { b.iterations = iterations; }), engine::LoadError);
    }
}

// A camera over a black background looking at a small lamp brighter than white and a dim grey
// card beside it, drawn with and without the glow.
class BloomEffectGl : public ::testing::Test {
protected:
    // Window, render target and read-back share this size, and At relies on it to turn a viewport
    // position into a pixel.
    static constexpr int kSize = 96;

    void SetUp() override {
        // The final 0 leaves a video driver already chosen in the environment as it is.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        _window = engine::Window::Open("bloom test", kSize, kSize, error);
        // A failed ASSERT leaves SetUp here with the pipeline and scene still null. The test body
        // is then skipped, but TearDown still runs and resets empty pointers.
        ASSERT_TRUE(_window) << error;
        engine::testing::PinGraphicsDriver();
        _pipeline = std::make_unique<engine::RenderPipeline>(testing::ContentFolder());
        _scene = std::make_unique<TestScene>();
        engine::Node& eye = _scene->scene().CreateNode("Camera");
        eye.SetPosition({0, 0, -4});
        eye.AddComponent<engine::Camera>([](engine::Camera& c) { c.backgroundColor = engine::Color{0, 0, 0, 1}; });
        bloom = &eye.AddComponent<BloomEffect>();
        lamp.shader = "unlit";
        // Green over red is 1.56 / 3 = 0.52, the ratio the hue check on the lamp's core expects.
        lamp.SetColor("_Color", engine::Color{3.0f, 1.56f, 0.24f, 1});  // orange, three times brighter than white
        card.shader = "unlit";
        card.SetColor("_Color", engine::Color{0.4f, 0.4f, 0.4f, 1});
        Quad("Lamp", {-0.6f, 0, 0}, 0.5f, lamp);
        Quad("Card", {1.7f, 0, 0}, 0.6f, card);
    }
    // Taken down in the reverse order of SetUp: the scene goes while the lamp and card materials
    // its renderers point to still exist, and the window goes last because the pipeline draws with
    // its graphics context.
    void TearDown() override {
        _scene.reset();
        _pipeline.reset();
        _window.reset();
    }
    // The renderer keeps the material's address, so the material must outlive the scene; the
    // fixture's own members do.
    void Quad(const std::string& name, engine::Vec3 at, float size, engine::Material& material) {
        engine::Node& node = _scene->scene().CreateNode(name);
        node.SetPosition(at);
        node.SetLocalScale(engine::Vec3(size));
        // Half a turn about y puts the quad's other side towards the camera, which stands at
        // negative z.
        node.SetRotation(engine::QuatFromEulerDegrees({0, 180, 0}));
        node.AddComponent<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
            r.mesh = "quad";
            r.sharedMaterials = {&material};
        });
    }
    // The step comes first so that a change to the glow's settings has been through a frame before
    // the picture is taken.
    std::vector<uint8_t> Draw() {
        _scene->Step();
        _pipeline->Render(_scene->scene(), kSize, kSize);
        return _pipeline->ReadPixels(kSize, kSize);
    }
    // Viewport y grows upwards while the pixel rows are counted from the top, hence 1 - v.y. The
    // middle (0.5, 0.5) gives x = y = 48 and byte (48 * 96 + 48) * 4 = 18624. A point at or past
    // the edge is clamped, so 1.0 reads column 95 and not 96.
    engine::Vec3 At(const std::vector<uint8_t>& pixels, engine::Vec3 world) const {
        const engine::Camera& camera = *engine::Camera::Main(_scene->scene());
        const engine::Vec3 v = camera.WorldToViewportPoint(world);
        const int x = std::clamp(int(v.x * kSize), 0, kSize - 1), y = std::clamp(int((1.0f - v.y) * kSize), 0, kSize - 1);
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return {float(p[0]), float(p[1]), float(p[2])};
    }

    // Borrowed from the camera's node; it dangles once the scene is reset.
    BloomEffect* bloom = nullptr;
    engine::Material lamp, card;

private:
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::RenderPipeline> _pipeline;
    std::unique_ptr<TestScene> _scene;
};

TEST_F(BloomEffectGl, BrightLightGlowsAroundInItsOwnHueAndDimSurfacesStayAsTheyWere) {
    const engine::Vec3 beside{-0.6f, 0.38f, 0};  // a few pixels above the lamp, on the black background
    // At 96 pixels three iterations give levels 48, 24 and 12 high, while six are cut to five
    // because the sixth would be one pixel high. Both a shallow and a full chain must keep the
    // hue.
    for (const int iterations : {3, 6}) {
        bloom->iterations = iterations;
        bloom->SetEnabled(false);
        const auto plain = Draw();
        bloom->SetEnabled(true);
        const auto glowing = Draw();
        EXPECT_EQ(At(plain, beside), engine::Vec3(0)) << "no light beside the lamp without the glow";
        const engine::Vec3 halo = At(glowing, beside);
        EXPECT_GT(halo.x, 4.0f) << iterations;
        // Orange spreads as orange: red above green above blue, never towards white or yellow.
        EXPECT_GT(halo.x, halo.y * 1.3f) << iterations;
        EXPECT_GT(halo.y, halo.z) << iterations;
        const engine::Vec3 lampCore = At(glowing, {-0.6f, 0, 0});
        // Clipping each channel at white would turn red 3 and green 1.56 both into 1, a ratio of 1
        // and a yellow lamp. The tolerance takes 0.40 to 0.64, so that fails.
        EXPECT_NEAR(lampCore.y / lampCore.x, 0.52f, 0.12f) << "the lamp itself keeps its hue";
        const engine::Vec3 dim = At(glowing, {1.7f, 0, 0}), dimPlain = At(plain, {1.7f, 0, 0});
        EXPECT_NEAR(dim.x, dimPlain.x, 3.0f) << "a grey card below the threshold does not glow";
    }
}

// The lamp must stay bright while the card goes dark, so neither an all-black picture nor the
// ordinary one with glow added can pass.
TEST_F(BloomEffectGl, TheDebugViewShowsTheGlowAlone) {
    bloom->debug = true;
    const auto pixels = Draw();
    EXPECT_LT(At(pixels, {1.7f, 0, 0}).x, 3.0f) << "the card is not in the glow";
    EXPECT_GT(At(pixels, {-0.6f, 0, 0}).x, 20.0f);
}

}  // namespace
}  // namespace wirecity
