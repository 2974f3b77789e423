// How the game's colour materials look when drawn: a lit colour keeps its hue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/window.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/node.h"
#include "tests/engine/render/gl_test_helpers.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using engine::testing::HueDistance;
using testing::ContentFolder;
using testing::TestScene;

// Draws a lit plane with the game's materials through the real render pipeline and reads back the
// pixel in the middle. The fixture opens an offscreen window, builds the pipeline on it and places
// a camera and a sun; DrawCentre then renders one frame at a chosen time. The tests compare hue
// and channel values of that pixel, plain and highlighted, at several moments of the animation.
// The window has to exist before the pipeline and outlive it.
constexpr int kSize = 64;

// Hue in degrees of an RGB colour in any scale.
float Hue(engine::Vec3 c) {
    const float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z});
    // A grey has no hue, and its spread would be a division by zero below, so it counts as 0
    // degrees.
    if (hi - lo < 1e-6f) return 0.0f;
    float h;
    // The largest channel chooses the sector. For (255, 128, 0) that is red: 128 / 255 times 60
    // gives about 30 degrees, an orange.
    if (hi == c.x) h = std::fmod((c.y - c.z) / (hi - lo), 6.0f);
    else if (hi == c.y) h = (c.z - c.x) / (hi - lo) + 2.0f;
    else h = (c.x - c.y) / (hi - lo) + 4.0f;
    h *= 60.0f;
    // A red that leans to blue comes out negative: (255, 0, 128) gives about -30, which is turned
    // into 330.
    return h < 0.0f ? h + 360.0f : h;
}

// A plane in a real window under the offscreen driver, seen from above in sunlight as the board is.
class LitColor : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument of 0 keeps a driver that is already set in the environment, so a run
        // can choose another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        _window = engine::Window::Open("lit colour test", kSize, kSize, error);
        ASSERT_TRUE(_window) << error;
        engine::testing::PinGraphicsDriver();
        _pipeline = std::make_unique<engine::RenderPipeline>(ContentFolder());
        engine::Node& eye = scene.scene().CreateNode("Camera");
        eye.SetLocalPosition(engine::Vec3(0, 6, 0));
        // A pitch of 90 degrees points the camera straight down from 6 units above the plane,
        // which puts the plane in the centre pixel.
        eye.SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(90, 0, 0)));
        eye.AddComponent<engine::Camera>([](engine::Camera& c) { c.fieldOfView = 30.0f; });
        engine::Node& sun = scene.scene().CreateNode("Sun");
        sun.SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(60, 0, 0)));
        sun.AddComponent<engine::DirectionalLight>();
        plane = &scene.scene().CreateNode("Plane").AddComponent<engine::MeshRenderer>(
            [](engine::MeshRenderer& r) { r.mesh = "plane"; });
    }
    void TearDown() override {
        // The pipeline goes first, while the window and its graphics context still exist to
        // release its resources.
        _pipeline.reset();
        _window.reset();
    }

    engine::Vec3 DrawCentre(float time) {
        scene.Step();
        // Set after the step, so the draw sees exactly this time whatever the step did to the
        // clock.
        engine::Time::time = time;
        _pipeline->Render(scene.scene(), kSize, kSize);
        const auto pixels = _pipeline->ReadPixels(kSize, kSize);
        // Four bytes per pixel, row by row: row 32 and column 32 of 64 start at byte (32 * 64 +
        // 32) * 4 = 8320. Alpha is not used.
        const uint8_t* p = &pixels[(size_t(kSize / 2) * kSize + kSize / 2) * 4];
        return engine::Vec3(p[0], p[1], p[2]);
    }

    TestScene scene;
    engine::MeshRenderer* plane = nullptr;

private:
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::RenderPipeline> _pipeline;
};

// Covers two looks of six colours, each with the highlight off and on and at three times, because
// the highlight moves and a single moment could miss a washed-out phase.
TEST_F(LitColor, APoweredCableAndALampKeepTheirColoursHueAlsoWhileHighlighted) {
    for (const char* color : {"orange", "blue", "red", "green", "purple", "yellow"}) {
        for (const char* look : {"cable_0", "output"}) {
            const std::string path = std::string("materials/colors/") + color + "/" + look;
            // Works on a copy, so switching _Animate does not change the loaded material for later
            // rounds.
            engine::Material material = *scene.resources().Load<engine::Material>(path).Clone();
            plane->sharedMaterials = {&material};
            const engine::Color own = material.GetColor("_Color");
            // Hue does not depend on scale, so the material's own colour can be compared with
            // pixel bytes as it is.
            const float expected = Hue(engine::Vec3(own.r, own.g, own.b));
            for (const float animate : {0.0f, 1.0f}) {
                material.SetFloat("_Animate", animate);
                for (const float time : {0.0f, 0.2f, 0.4f}) {
                    const engine::Vec3 shown = DrawCentre(time);
                    EXPECT_LT(HueDistance(Hue(shown), expected), 10.0f)
                        << path << " animate " << animate << " at " << time << ": " << shown.x << ", " << shown.y
                        << ", " << shown.z;
                    // Hue alone would accept a pale tint. A spread of more than 120 between the
                    // strongest and weakest channel rules that out, since white and grey have
                    // almost none.
                    EXPECT_GT(std::max({shown.x, shown.y, shown.z}) - std::min({shown.x, shown.y, shown.z}), 120.0f)
                        << path << " stays a strong colour, not white";
                }
            }
        }
    }
}

TEST_F(LitColor, AnUnpoweredCableHighlightsBrighterWithoutTurningWhite) {
    engine::Material material = *scene.resources().Load<engine::Material>("materials/colors/black/cable_0").Clone();
    plane->sharedMaterials = {&material};
    // The unhighlighted pixel is the baseline; it is drawn before _Animate is set to 1.
    const engine::Vec3 plain = DrawCentre(0.0f);
    material.SetFloat("_Animate", 1.0f);
    for (const float time : {0.0f, 0.2f, 0.4f}) {
        const engine::Vec3 shown = DrawCentre(time);
        // The highlight has to raise blue by more than 30 steps at each of the times, so it stays
        // visible throughout the animation.
        EXPECT_GT(shown.z, plain.z + 30.0f) << time;
        // White needs all three channels near 255, so it is enough that the weakest one stays
        // below 200.
        EXPECT_LT(std::min({shown.x, shown.y, shown.z}), 200.0f) << time;
    }
}

}  // namespace
}  // namespace wirecity
