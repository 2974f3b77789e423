/*
 * Drives the turning and the sliding obstacle frame by frame and compares their motion with values
 * worked out by hand. Power reaches them either through a colour applied to the obstacle's
 * connector or straight through TogglePower, and speed then builds up or dies away over the
 * following frames, so the tests step long enough for it to settle before they measure. Each case
 * builds its own scene, which keeps speed and phase from carrying over. The last test leaves
 * motion aside and checks the error for an unset node field.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "game/colors/electro_color_connector.h"
#include "game/obstacles/powered_obstacle_connector.h"
#include "game/obstacles/powered_obstacle_moving.h"
#include "engine/data/load_error.h"
#include "engine/render/mesh_renderer.h"
#include "game/obstacles/powered_obstacles_config.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"
#include "tests/game/obstacles/obstacle_test_support.h"

namespace wirecity {
namespace {

using testing::ObstacleScene;

constexpr float kPi = 3.1415927f;

// The obstacle must have a PoweredObstacleConnector on itself or below it; neither pointer is
// checked before it is followed.
ElectroColorConnector& PowerOf(engine::Node& obstacle) {
    return *obstacle.GetComponentInChildren<PoweredObstacleConnector>()->baseConnector();
}

// Degrees the node turned about y between two rotations.
float TurnedDegrees(const engine::Quat& from, const engine::Quat& to) {
    // For a turn about y the relative quaternion holds the sine of half the angle in y and the
    // cosine in w. A 15 degree turn gives about 0.131 and 0.991, whose atan2 is 7.5 degrees,
    // doubled to 15. The sign tells the direction, so callers that want only the amount take the
    // absolute value.
    const engine::Quat delta = glm::inverse(from) * to;
    return glm::degrees(2.0f * std::atan2(delta.y, delta.w));
}

TEST(PoweredObstacleRotating, AtFullSpeedTurns120DegreesASecondTimesItsMultiplier) {
    for (float multiplier : {1.0f, 2.0f, 0.5f}) {
        ObstacleScene t;
        engine::Node& table = t.Instantiate("prefabs/obstacles/turntable", t.root);
        auto& rotating = *table.GetComponent<PoweredObstacleRotating>();
        rotating.speedMultiplier = multiplier;
        PowerOf(table).ApplyColor(t.colors->GetColorById("Yellow"));
        t.Step(6 * ObstacleScene::kFramesPerSecond);  // the speed has reached its goal
        // The multiplier scales the turning and not the reported speed, which is 120 in all three
        // cases.
        EXPECT_NEAR(rotating.currentRotateSpeed(), 120.0f, 0.01f);
        const engine::Quat before = rotating.rotatingTransform->localRotation();
        // An eighth of a second turns the table by 15, 30 or 7.5 degrees, small enough for the
        // half angle to be unambiguous. Multiplying by 8 gives degrees per second again, and it
        // also multiplies the measuring error, so the tolerance of 0.5 allows about 0.06 degrees
        // of real turn.
        t.Step(ObstacleScene::kFramesPerSecond / 8);
        const float turned = TurnedDegrees(before, rotating.rotatingTransform->localRotation());
        EXPECT_NEAR(std::fabs(turned) * 8.0f, 120.0f * multiplier, 0.5f) << multiplier;
    }
}

TEST(PoweredObstacleRotating, BlackStopsItSmoothlyWhereItIsAndAResetPutsItBackAtRest) {
    ObstacleScene t;
    engine::Node& table = t.Instantiate("prefabs/obstacles/turntable", t.root);
    auto& rotating = *table.GetComponent<PoweredObstacleRotating>();
    auto& wire = *table.Find("Wire/Mesh")->GetComponent<engine::MeshRenderer>();
    const engine::Quat start = rotating.rotatingTransform->localRotation();
    PowerOf(table).ApplyColor(t.colors->GetColorById("Red"));
    EXPECT_EQ(wire.sharedMaterial(), t.colors->GetColorById("Red")->GetMaterialForType(ElectroColorType::Cable));
    t.Step(6 * ObstacleScene::kFramesPerSecond);
    PowerOf(table).ApplyColor(nullptr);  // no colour: nothing changes
    EXPECT_TRUE(rotating.isPowered());
    PowerOf(table).ApplyColor(t.colors->GetEmptyColor());
    EXPECT_FALSE(rotating.isPowered());
    // No frame has run since the colour was applied, so this is the rotation at the very moment of
    // the cut.
    const engine::Quat atCut = rotating.rotatingTransform->localRotation();
    EXPECT_EQ(wire.sharedMaterial(), t.colors->GetEmptyColor()->GetMaterialForType(ElectroColorType::Cable));
    // 21 frames of 1/64 s are 0.328 s; at gain 3 the speed falls to about exp(-0.98), or 0.37 of
    // full speed.
    t.Step(21);  // a third of a second with gain 3
    EXPECT_NEAR(rotating.currentRotateSpeed() / 120.0f, 0.37f, 0.02f);
    t.Step(10 * ObstacleScene::kFramesPerSecond);
    const engine::Quat stopped = rotating.rotatingTransform->localRotation();
    // It coasts on by the speed over the gain, 40 degrees, and does not snap back.
    EXPECT_NEAR(std::fabs(TurnedDegrees(atCut, stopped)), 40.0f, 1.5f);
    t.Step(ObstacleScene::kFramesPerSecond);
    EXPECT_NEAR(TurnedDegrees(stopped, rotating.rotatingTransform->localRotation()), 0.0f, 0.01f);
    rotating.ResetObject();
    EXPECT_EQ(rotating.rotatingTransform->localRotation(), start);
    EXPECT_EQ(rotating.currentRotateSpeed(), 0.0f);
}

TEST(PoweredObstacleMoving, ItsPhaseStartsByWhereItsNodeWasAuthoredAndItSlidesWithinItsDistance) {
    struct Case {
        float authoredX;
        float phase;
    };
    // With a distance of 0.5 the phase runs from -1 at x = 0.05 to pi - 1 at x = 0.55, and the
    // midpoint 0.3 gives pi / 2 - 1, about 0.571. Positions outside that span, 2.0 and -1.0, are
    // held to the nearer end.
    for (const Case& c : {Case{0.05f, -1.0f}, Case{0.3f, 0.5f * kPi - 1.0f}, Case{0.55f, kPi - 1.0f},
                          Case{2.0f, kPi - 1.0f}, Case{-1.0f, -1.0f}}) {
        ObstacleScene t;
        auto& slider = t.Spawn<PoweredObstacleMoving>("Slider", [&](PoweredObstacleMoving& s) {
            s.movingTransform = &t.scene().CreateNode("Carriage");
            s.movingTransform->SetLocalPosition({c.authoredX, 0.0f, 0.0f});
            s.moveDistance = 0.5f;
        });
        EXPECT_NEAR(slider.currentMoveTimer(), c.phase, 1e-5f) << c.authoredX;
        slider.TogglePower(true);
        // Both start outside the range from 0 to 0.5 on the wrong side, so the first frame
        // replaces them.
        float lowest = 1.0f, highest = -1.0f;
        for (int i = 0; i < 10 * ObstacleScene::kFramesPerSecond; ++i) {
            t.Step();
            lowest = std::min(lowest, slider.movingTransform->localPosition().x);
            highest = std::max(highest, slider.movingTransform->localPosition().x);
        }
        EXPECT_NEAR(lowest, 0.0f, 1e-3f);
        EXPECT_NEAR(highest, 0.5f, 1e-3f);
        slider.ResetObject();
        EXPECT_EQ(slider.currentMoveTimer(), c.phase);
        EXPECT_EQ(slider.currentMoveSpeed(), 0.0f);
        EXPECT_FALSE(slider.isPowered());
    }
}

// The carrier's box is taken out of power at several moments of its swing: it comes to rest
// where the slider said it would, for the lead it was given, which is what autoplay times by.
TEST(PoweredObstacleMoving, ItComesToRestWhereItsCoastingOffsetSaid) {
    for (const float poweredSeconds : {0.5f, 1.0f, 1.6f, 2.5f, 4.0f}) {
        ObstacleScene t;
        engine::Node& carrier = t.Instantiate("prefabs/obstacles/slider_carrier", t.root);
        auto& moving = *carrier.GetComponent<PoweredObstacleMoving>();
        t.Step();
        moving.TogglePower(true);
        t.Step(int(poweredSeconds * ObstacleScene::kFramesPerSecond));
        const float lead = 4.0f * ObstacleScene::kFrame;
        // The forecast has to be taken before the cut: it is for power lost after the lead, here 4
        // frames or 0.0625 s, and the next step runs exactly those 4 frames.
        const float predicted = moving.CoastingOffset(lead);
        t.Step(4);
        moving.TogglePower(false);
        t.Step(4 * ObstacleScene::kFramesPerSecond);
        EXPECT_LT(moving.currentMoveSpeed(), 1e-3f) << poweredSeconds;
        EXPECT_NEAR(moving.movingTransform->localPosition().x, predicted, 0.02f * moving.moveDistance) << poweredSeconds;
    }
}

TEST(PoweredObstacleMoving, ThePrefabsBladeKnocksAPluggedTipOutOfItsSocketWhilePowered) {
    ObstacleScene t;
    engine::Node& slider = t.Instantiate("prefabs/obstacles/slider", t.root);
    auto& moving = *slider.GetComponent<PoweredObstacleMoving>();
    t.Step();
    // A tip plugged halfway along the blade's travel, at the blade's height.
    engine::Node& blade = *moving.movingTransform->Find("Blade");
    const engine::Vec3 middle = blade.position() + engine::Vec3(moving.moveDistance * 0.5f, 0.0f, 0.0f);
    CableView& cable = t.Cable("short", nullptr, middle + engine::Vec3(0.0f, 0.0f, -3.0f));
    CableTipView& end = testing::CableScene::TipEnd(cable);
    // The socket sits exactly at the tip's grab position, so the tip does not have to travel to be
    // plugged in.
    AttachementPoint& socket = t.Socket("Socket", nullptr, end.GetGrabPosition());
    t.Step();
    CableTipView::MagnetingFinished.Raise(end.attachementPoint, &socket);
    t.Step(5);
    // Without this the final check would also pass for a tip that had never been plugged in.
    ASSERT_TRUE(end.attachementPoint->IsAttached());
    t.Step(ObstacleScene::kFramesPerSecond);
    EXPECT_TRUE(end.attachementPoint->IsAttached()) << "unpowered, the blade stays away";
    PowerOf(slider).ApplyColor(t.colors->GetColorById("Blue"));
    for (int i = 0; i < 4 * ObstacleScene::kFramesPerSecond && end.attachementPoint->IsAttached(); ++i) t.Step();
    EXPECT_FALSE(end.attachementPoint->IsAttached());
}

}  // namespace
TEST(PoweredObstacleMoving, AnObstacleWithoutItsMovingNodeNamesItsTemplateAndField) {
    struct Case {
        const char* type;
        const char* field;
    };
    const Case cases[] = {{"PoweredObstacleMoving", "movingTransform"}, {"PoweredObstacleRotating", "rotatingTransform"}};
    for (const Case& c : cases) {
        ::wirecity::testing::TempFolder content;
        std::filesystem::create_directories(content.path / "prefabs");
        // The stream is a temporary that closes at the end of the statement, so the template is
        // complete on disk before the scene reads it. The MeshRenderer takes index 0, which puts
        // the component under test at /components/1.
        std::ofstream(content.path / "prefabs/obstacle.json")
            << R"({"name": "Obstacle", "components": [{"type": "MeshRenderer"}, {"type": ")" << c.type << R"("}]})";
        ::wirecity::testing::TestScene t(content.path);
        PoweredObstaclesConfig config;
        t.scene().container().Register(config);
        try {
            t.Instantiate("prefabs/obstacle");
            ADD_FAILURE() << c.type << " built";
        } catch (const engine::LoadError& e) {
            EXPECT_NE(e.file.find("prefabs/obstacle.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.pointer, std::string("/components/1/fields/") + c.field) << e.what();
        }
    }
}

}  // namespace wirecity
