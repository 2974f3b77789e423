/*
 * Checks a scene tree for lasers and laser devices and throws LoadError at the first one that
 * breaks a rule. CheckObstacles searches the tree once per component type and hands each find to
 * the rule for it. Both rules report through Fault.
 */
#include "game/obstacles/obstacle_rules.h"

#include <string>

#include "engine/data/load_error.h"
#include "engine/scene/node.h"
#include "game/obstacles/laser_beam.h"
#include "game/obstacles/laser_obstacle.h"
#include "game/obstacles/powered_obstacle_connector.h"

namespace wirecity {

namespace {
[[noreturn]] void Fault(const engine::Component& who, const std::string& expected) {
    // A component without an authored file is reported under its node path, so the error still
    // names a place.
    const std::string file = who.authoredFile().empty() ? who.node().Path() : who.authoredFile();
    throw engine::LoadError(file, who.authoredPointer(), expected + " (at " + who.node().Path() + ")");
}
}  // namespace

void RequireLaserBeams(const engine::Component& laser) {
    if (!laser.node().GetComponentInChildren<LaserBeam>(true)) {
        Fault(laser, "a LaserObstacle with at least one LaserBeam below it");
    }
}

void RequirePoweredLaser(const engine::Component& device) {
    if (!device.node().GetComponent<LaserObstacle>()) {
        Fault(device, "a " + device.typeName() + " on the same node as its LaserObstacle");
    }
    // Checked after the laser itself, because this message speaks of the connector as being below
    // that laser.
    if (!device.node().GetComponentInChildren<PoweredObstacleConnector>(true)) {
        Fault(device, "a " + device.typeName() + " with a PoweredObstacleConnector below its laser");
    }
}

void CheckObstacles(const engine::Node& root) {
    for (const LaserObstacle* laser : root.GetComponentsInChildren<LaserObstacle>(true)) RequireLaserBeams(*laser);
    for (const LaserObstacleBlocker* blocker : root.GetComponentsInChildren<LaserObstacleBlocker>(true)) {
        RequirePoweredLaser(*blocker);
    }
    for (const LaserObstacleSwitcher* switcher : root.GetComponentsInChildren<LaserObstacleSwitcher>(true)) {
        RequirePoweredLaser(*switcher);
    }
}

}  // namespace wirecity
