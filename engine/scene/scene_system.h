#pragma once

namespace engine {

class Scene;

// A per-scene engine service (physics world, render list) stepped by the frame loop.
// Systems are created on first use through Scene::System<T>() and live as long as the scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One fixed step, before the components' FixedUpdate.
    virtual void FixedStep(float) {}
    // After every component's OnEndOfFrame, before rendering and before destroyed objects go.
    virtual void EndOfFrame() {}
};

}  // namespace engine
