#pragma once

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace wirecity {

// The rules an authored obstacle must keep that no single field can say. Each throws LoadError
// naming the file and JSON pointer of the component that breaks it.

// A laser has at least one beam below it.
void RequireLaserBeams(const engine::Component& laser);
// A blocker or switcher sits on its laser's node and has a powered connector below it.
void RequirePoweredLaser(const engine::Component& device);
// Every laser, blocker and switcher at or below root, awake or not.
void CheckObstacles(const engine::Node& root);

}  // namespace wirecity
