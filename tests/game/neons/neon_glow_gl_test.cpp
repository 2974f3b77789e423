// How a sign's glass looks on screen through the main camera's glow: a lit tube keeps the hue of
// its power colour rather than washing towards white, and an unlit one is dark grey glass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/window.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/node.h"
#include "game/colors/electro_color_config.h"
#include "game/neons/neon_tubes.h"
#include "game/presentation/bloom_effect.h"
#include "tests/engine/render/gl_test_helpers.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using engine::testing::HueDistance;
using testing::TestScene;

constexpr int kWindowSize = 64;

// Hue in degrees and saturation of an 8-bit colour.
std::pair<float, float> HueAndSaturation(float r, float g, float b) {
    // The results depend only on ratios, so bytes from 0 to 255 and authored colours from 0 to 1
    // can be compared directly. For example (200, 100, 0) has d = 200 and h = 100 / 200 = 0.5,
    // which is 30 degrees at saturation 1.
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    // Greys and black have no hue. Returning early also avoids dividing by a zero d or a zero hi.
    if (d <= 1e-4f) return {0.0f, 0.0f};
    float h = hi == r ? std::fmod((g - b) / d, 6.0f) : hi == g ? (b - r) / d + 2.0f : (r - g) / d + 4.0f;
    h *= 60.0f;
    // fmod keeps the sign of its first argument, so reds that lean towards blue come out negative.
    // (200, 0, 100) gives -0.5, then -30, and ends as 330 degrees.
    if (h < 0.0f) h += 360.0f;
    return {h, d / hi};
}

// The main camera's glow as the main scene authors it.
void AddMainCameraBloom(TestScene& scene, engine::Node& eye) {
    const nlohmann::json* fields = nullptr;
    for (const auto& node : scene.resources().Json("scenes/main")["children"]) {
        if (node.value("name", "") != "MainCamera") continue;
        for (const auto& c : node["components"]) {
            if (c.value("type", "") == "BloomEffect") fields = &c["fields"];
        }
    }
    // An ASSERT leaves only this helper, which must therefore return void. It also guards the
    // lambda below, which reads through the pointer.
    ASSERT_NE(fields, nullptr);
    eye.AddComponent<BloomEffect>([&](BloomEffect& b) {
        // A field the scene does not write keeps the component's own default, because the current
        // value is passed as the fallback.
        b.intensity = fields->value("intensity", b.intensity);
        b.iterations = fields->value("iterations", b.iterations);
        b.threshold = fields->value("threshold", b.threshold);
        b.softThreshold = fields->value("softThreshold", b.softThreshold);
    });
}

TEST(NeonGlowGl, ALitTubeKeepsItsColoursHueAndAnUnlitOneIsDarkGlass) {
    // The last argument of 0 keeps a driver already chosen in the environment. The variable has to
    // be set before the window opens to have any effect on it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = engine::Window::Open("neon test", kWindowSize, kWindowSize, error);
    ASSERT_TRUE(window) << error;
    engine::testing::PinGraphicsDriver();
    {
        // The pipeline lives in an inner block so that it is destroyed before the window is reset
        // at the end of the test.
        auto pipeline = std::make_unique<engine::RenderPipeline>(testing::ContentFolder());
        for (const char* path : {"colors/red", "colors/orange", "colors/yellow", "colors/green", "colors/blue", "colors/purple"}) {
            for (const bool lit : {true, false}) {
                TestScene scene;
                const ElectroColorConfig& color = scene.resources().Load<ElectroColorConfig>(path);
                // A lit wiring cable, its light spread all along.
                auto cable = color.neonCable->Clone();
                // The change is made on a clone, so the colour's own cable material stays as
                // authored. The tubes are given a plain pointer to the clone, which therefore has
                // to live until the frame is rendered.
                cable->SetFloat("_Distance", 100.0f);
                engine::Node& eye = scene.scene().CreateNode("Camera");
                eye.SetPosition({0, 0, -3});
                eye.AddComponent<engine::Camera>([](engine::Camera& c) { c.backgroundColor = engine::Color{0, 0, 0, 1}; });
                AddMainCameraBloom(scene, eye);
                auto material = color.neonFlat->Clone();
                // These settings are the two ends of what a flat sign does with its light amount.
                // _EditModeMix falls from 1 to 0 while _Value rises from -1 to -0.15, so half
                // light would be 0.5 and -0.575, the values the flat sign's test expects.
                material->SetFloat("_OverallPower", lit ? 1.0f : 0.0f);
                material->SetFloat("_EditModeMix", lit ? 0.0f : 1.0f);
                material->SetFloat("_Value", lit ? -0.15f : -1.0f);
                material->SetColor("_EditModeColor", engine::Color{0.3f, 0.31f, 0.36f, 1});
                scene.scene().CreateNode("Tube").AddComponent<NeonTubes>([&](NeonTubes& t) {
                    // The tube runs across the whole middle of the view at a height of 0.5 and the
                    // cable mirrors it at -0.5, so one sampled column crosses both.
                    t.strokes = {NeonStroke{0, {{-2, 0.5f}, {2, 0.5f}}, false}};
                    t.radius = 0.3f;
                    t.sharedMaterials = {material.get()};
                });
                // An unlit sign is drawn without the cable, so its glow cannot brighten the dark
                // glass being measured.
                if (lit) {
                    scene.scene().CreateNode("Cable").AddComponent<NeonTubes>([&](NeonTubes& t) {
                        t.strokes = {NeonStroke{0, {{-2, -0.5f}, {2, -0.5f}}, false}};
                        t.radius = 0.3f;
                        t.sharedMaterials = {cable.get()};
                    });
                }
                // The scene is stepped once before it is drawn, so the pixels come from a scene
                // that has run a frame.
                scene.Step();
                pipeline->Render(scene.scene(), kWindowSize, kWindowSize);
                const std::vector<uint8_t> pixels = pipeline->ReadPixels(kWindowSize, kWindowSize);
                // Rows from the top: the sign's tube above the middle, the cable below it.
                const uint8_t* p = &pixels[(size_t(kWindowSize / 2 - 7) * kWindowSize + kWindowSize / 2) * 4];
                // Four bytes make a pixel. The cable's sample is row 39, column 32, so its offset
                // is (39 * 64 + 32) * 4 = 10112. The tube's is row 25, at 6528. In the unlit pass
                // this pixel belongs to no tube and its result is not checked.
                const uint8_t* q = &pixels[(size_t(kWindowSize / 2 + 7) * kWindowSize + kWindowSize / 2) * 4];
                const auto [hue, saturation] = HueAndSaturation(p[0], p[1], p[2]);
                const auto [cableHue, cableSaturation] = HueAndSaturation(q[0], q[1], q[2]);
                const engine::Color authored = color.neonFlat->GetColor("_Color");
                const auto [wantedHue, wantedSaturation] = HueAndSaturation(authored.r, authored.g, authored.b);
                if (lit) {
                    EXPECT_LT(HueDistance(hue, wantedHue), 12.0f) << path << ": " << hue << " for " << wantedHue;
                    // The limit is relative to the authored colour, since some colours are paler
                    // to begin with. An authored saturation of 0.8 must stay above 0.6 on screen
                    // for the tube, and above 0.48 for the cable, which is allowed to lose more.
                    EXPECT_GT(saturation, wantedSaturation * 0.75f) << path << " is not washed towards white";
                    EXPECT_LT(HueDistance(cableHue, wantedHue), 12.0f) << path << " cable: " << cableHue << " for " << wantedHue;
                    EXPECT_GT(cableSaturation, wantedSaturation * 0.6f) << path << " cable";
                } else {
                    // The brightest channel is tested, on the 0 to 255 scale, so a strongly tinted
                    // tube cannot pass as dark. The saturation limit then rules out a dark tube
                    // that still shows its colour.
                    EXPECT_LT(std::max({p[0], p[1], p[2]}), 120) << path << " unlit";
                    EXPECT_LT(saturation, 0.3f) << path << " unlit glass is grey";
                }
            }
        }
    }
    // The pipeline is already gone here, so nothing is left that draws into the window.
    window.reset();
}

}  // namespace
}  // namespace wirecity
