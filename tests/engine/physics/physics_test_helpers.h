#pragma once
#include <string>
#include <string_view>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"

namespace wirecity::testing {

inline engine::Node& MakeNode(engine::Scene& scene, const std::string& name, const engine::Vec3& position,
                              std::string_view layer = "Default", engine::Node* parent = nullptr) {
    engine::Node& node = scene.CreateNode(name, parent);
    node.SetLocalPosition(position);
    node.SetLayer(*engine::Layers::IndexOf(layer));
    return node;
}

// A static box whose top face is at y = top.
inline engine::BoxCollider& MakeFloor(engine::Scene& scene, float top = 0.0f, std::string_view layer = "StageFloor") {
    engine::Node& node = MakeNode(scene, "Floor", {0.0f, top - 0.5f, 0.0f}, layer);
    auto& box = node.AddComponent<engine::BoxCollider>();
    box.size = {40.0f, 1.0f, 40.0f};
    return box;
}

inline engine::RigidBody& MakeBall(engine::Scene& scene, const std::string& name, const engine::Vec3& position,
                                   float radius = 0.5f, std::string_view layer = "Default",
                                   engine::Node* parent = nullptr) {
    engine::Node& node = MakeNode(scene, name, position, layer, parent);
    auto& body = node.AddComponent<engine::RigidBody>();
    node.AddComponent<engine::SphereCollider>().radius = radius;
    return body;
}

}  // namespace wirecity::testing
