#pragma once
#include <string>

#include "game/obstacles/laser_obstacle.h"
#include "game/obstacles/laser_obstacles_config.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "game/obstacles/powered_obstacles_config.h"
#include "tests/game/cables/cable_test_support.h"

namespace wirecity::testing {

// A board for obstacles on a floor, with the game's laser and powered-obstacle settings and the
// laser controller, stepped in frames of 1/64 s. The segment's root exists before anything is
// placed on it, so lasers find their segment when they wake.
class ObstacleScene : public CableScene {
public:
    static constexpr float kFrame = 1.0f / 64.0f;
    static constexpr int kFramesPerSecond = 64;

    ObstacleScene() : CableScene(kFrame) {
        lasersConfig = resources().Load<LaserObstaclesConfig>("configs/laser_obstacles");
        poweredConfig = resources().Load<PoweredObstaclesConfig>("configs/powered_obstacles");
        scene().container().Register(lasersConfig);
        scene().container().Register(poweredConfig);
        Slab("Floor", "StageFloor");
        root = &scene().CreateNode("Segment");
        segment = &root->AddComponent<SegmentView>();
        controller = &Spawn<LaserObstaclesController>("Lasers");
    }

    // The game's laser template on the board; its beams point along +x.
    LaserObstacle& Laser(const std::string& prefab, engine::Vec3 position) {
        engine::Node& node = scene().Instantiate("prefabs/obstacles/" + prefab, root, position);
        return *node.GetComponent<LaserObstacle>();
    }

    // A short cable on the board lying along +z from position.
    CableView& CableAt(engine::Vec3 position, const std::string& name = "Cable") {
        CableView& cable = Cable("short", root, position);
        cable.node().SetName(name);
        return cable;
    }

    // Lets the board wake and settle, then starts the segment as the segments controller does.
    void StartSegment() {
        Step(2);
        SegmentsController::SegmentStarted.Raise(segment, 0);
    }

    // Steps until the controller reports a cable in a beam; false after limit frames.
    bool StepUntilCutting(int limit = 64) {
        for (int i = 0; i < limit && !controller->cuttingInProgress(); ++i) Step();
        return controller->cuttingInProgress();
    }

    LaserObstaclesConfig lasersConfig;
    PoweredObstaclesConfig poweredConfig;
    engine::Node* root = nullptr;
    SegmentView* segment = nullptr;
    LaserObstaclesController* controller = nullptr;
};

}  // namespace wirecity::testing
