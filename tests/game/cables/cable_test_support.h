#pragma once
#include <string>

#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_config.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_view.h"
#include "game/cables/cable_view.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_colors_config.h"
#include "game/colors/electro_colors_controller.h"
#include "game/economy/skins_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/input/input_config.h"
#include "game/obstacles/laser_obstacles_config.h"
#include "game/obstacles/powered_obstacles_config.h"
#include "game/presentation/tutorial_3d_text.h"
#include "tests/support/test_scene.h"

namespace wirecity::testing {

// A headless scene for cables: the game's colours, skins and segment settings, and copies of
// the game's cable, socket and input settings that a test may change (or put back to their
// defaults) before building.
// Boards are built in code or from the game's templates, with real physics.
class CableScene : public TestScene {
public:
    explicit CableScene(float frameTime = 1.0f / 60.0f) : TestScene(ContentFolder(), frameTime) {
        colors = &resources().Load<ElectroColorsConfig>("configs/electro_colors");
        skins = &resources().Load<SkinsConfig>("configs/skins");
        skins->ReadPowerBoxSkinViews(resources());
        segments = &resources().Load<SegmentsConfig>("configs/segments");
        cableConfig = resources().Load<CableConfig>("configs/cables");
        pointsConfig = resources().Load<AttachementPointsConfig>("configs/attachement_points");
        inputConfig = resources().Load<InputConfig>("configs/input");
        engine::Container& c = scene().container();
        // Boards with obstacles wake only with their settings.
        c.Register(resources().Load<PoweredObstaclesConfig>("configs/powered_obstacles"));
        c.Register(resources().Load<LaserObstaclesConfig>("configs/laser_obstacles"));
        c.Register(resources().Load<TutorialConfig>("configs/tutorial"));
        c.Register(*colors);
        c.Register(*skins);
        c.Register(*segments);
        c.Register(cableConfig);
        c.Register(pointsConfig);
        c.Register(inputConfig);
        c.Register(resources().Load<TutorialConfig>("configs/tutorial"));
    }

    // A static slab whose top is at height y, on the named layer.
    engine::Node& Slab(const std::string& name, const std::string& layer, float y = 0.0f,
                       engine::Vec3 size = engine::Vec3(20.0f, 0.2f, 20.0f), engine::Node* parent = nullptr) {
        engine::Node& node = scene().CreateNode(name, parent);
        node.SetLayer(*engine::Layers::IndexOf(layer));
        node.SetPosition(engine::Vec3(0.0f, y - size.y * 0.5f, 0.0f));
        node.AddComponent<engine::BoxCollider>([&](engine::BoxCollider& box) { box.size = size; });
        return node;
    }

    // A socket on a kinematic mount at position, its forward axis along forward: the point
    // and a connector of its own, female unless male.
    AttachementPoint& Socket(const std::string& name, engine::Node* parent, engine::Vec3 position,
                             engine::Vec3 forward = engine::Vec3(0.0f, 0.0f, 1.0f), bool male = false) {
        engine::Node& mount = scene().CreateNode(name, parent);
        mount.SetPosition(position);
        mount.AddComponent<engine::RigidBody>([](engine::RigidBody& body) {
            body.isKinematic = true;
            body.useGravity = false;
        });
        auto& connector = scene().CreateNode("Connector", &mount).AddComponent<ElectroColorConnector>();
        engine::Node& pointNode = scene().CreateNode("Point", &mount);
        pointNode.SetRotation(LookAlong(forward));
        engine::Node* malePin = nullptr;
        engine::Node* femalePin = nullptr;
        if (male) {
            malePin = &scene().CreateNode("Male", &pointNode);
            femalePin = &scene().CreateNode("Female", &pointNode);
            femalePin->SetActive(false);
        }
        return pointNode.AddComponent<AttachementPoint>([&](AttachementPoint& p) {
            p.assosiatedConnector = &connector;
            p.malePinObject = malePin;
            p.femalePinObject = femalePin;
        });
    }

    // The game's cable template of that length, its chain along +z from position.
    CableView& Cable(const std::string& length, engine::Node* parent, engine::Vec3 position) {
        engine::Node& node = scene().Instantiate("prefabs/cables/cable_" + length, parent, position);
        node.SetName("Cable");
        return *node.GetComponent<CableView>();
    }

    static CableTipView& TipStart(CableView& cable) { return *cable.tips().front(); }
    static CableTipView& TipEnd(CableView& cable) { return *cable.tips().back(); }

    // Makes root a segment and starts it, as the segments controller does.
    SegmentView& StartSegment(engine::Node& root, int index = 0) {
        auto& segment = root.AddComponent<SegmentView>();
        SegmentsController::SegmentStarted.Raise(&segment, index);
        return segment;
    }

    static engine::Quat LookAlong(const engine::Vec3& forward);

    ElectroColorsConfig* colors = nullptr;
    SkinsConfig* skins = nullptr;
    SegmentsConfig* segments = nullptr;
    CableConfig cableConfig;
    AttachementPointsConfig pointsConfig;
    InputConfig inputConfig;
};

}  // namespace wirecity::testing
