#pragma once
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/app/frame_loop.h"
#include "engine/app/scene_manager.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/container.h"
#include "engine/scene/layers.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"

namespace wirecity::testing {

// One physics step per frame.
inline constexpr float kStep = 0.02f;

// A headless scene on the engine alone, stepped through the real frame loop with a fixed frame
// time: the physics tests build without the game, so they can run against each solver's build.
class PhysicsScene {
public:
    static std::filesystem::path Content() { return std::filesystem::path(WIRECITY_SOURCE_DIR) / "content"; }
    static std::filesystem::path Fixtures() { return std::filesystem::path(WIRECITY_SOURCE_DIR) / "tests/fixtures"; }

    explicit PhysicsScene(std::filesystem::path content = Content(), float frameTime = 1.0f / 60.0f)
        : _resources(std::move(content)), _scenes(_resources, _appContainer), _loop(_scenes), _frameTime(frameTime) {
        engine::Time::Reset();
        engine::Random::Seed(1);
        engine::Input::Reset();
        _scenes.CreateEmpty("Test");
    }

    engine::Scene& scene() { return *_scenes.current(); }
    engine::PhysicsWorld& physics() { return scene().System<engine::PhysicsWorld>(); }

    // A new top-level node carrying one new component, woken at once.
    template <class T>
    T& Spawn(const std::string& nodeName) {
        return scene().CreateNode(nodeName).AddComponent<T>();
    }
    engine::Node& Instantiate(const std::string& templatePath, engine::Node* parent = nullptr) {
        return scene().Instantiate(templatePath, parent);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) _loop.Tick(_frameTime);
    }
    void StepSeconds(float seconds) { Step(int(std::lround(seconds / _frameTime))); }

private:
    engine::Resources _resources;
    engine::Container _appContainer;
    engine::SceneManager _scenes;
    engine::FrameLoop _loop;
    float _frameTime;
};

inline engine::Node& MakeNode(engine::Scene& scene, const std::string& name, const engine::Vec3& position,
                              std::string_view layer = "Default", engine::Node* parent = nullptr) {
    engine::Node& node = scene.CreateNode(name, parent);
    node.SetLocalPosition(position);
    node.SetLayer(*engine::Layers::IndexOf(layer));
    return node;
}

// What each solver holds ropes to. The rope solver solves a chain exactly in each pass; Bullet's
// own spreads a pull along a chain by a link a pass, so its ropes give more.
struct Tautness {
    float settling;   // the most the demo rope stretches while it settles, as a share of its length
    float pendulum;   // the most a swinging pendulum's one link opens, in metres
};

inline Tautness TautnessOf(engine::PhysicsWorld::Solver solver) {
    return solver == engine::PhysicsWorld::Solver::Rope ? Tautness{0.001f, 0.015f} : Tautness{0.08f, 0.04f};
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
