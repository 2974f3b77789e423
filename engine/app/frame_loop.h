#pragma once
#include <functional>

namespace engine {

class SceneManager;
class Scene;

// One frame of the game: input, fixed steps, Update, LateUpdate, end of frame, render,
// destructions, then a pending scene load. The same loop runs windowed and headless.
class FrameLoop {
public:
    explicit FrameLoop(SceneManager& scenes) : _scenes(scenes) {}

    // Advances one frame by realSeconds of unscaled time.
    void Tick(float realSeconds);

    std::function<void()> pollInput;              // queues window events; Input::BeginFrame follows
    std::function<void(Scene&)> render;           // after the end of frame
    static constexpr int kMaxFixedStepsPerFrame = 8;

private:
    SceneManager& _scenes;
    float _accumulator = 0.0f;
};

}  // namespace engine
