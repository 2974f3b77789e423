/*
 * Advances the clocks, then takes the current scene through one frame in a fixed order. Time left
 * over from the fixed steps stays in _accumulator for the next frame: with steps of 0.02 s, a
 * frame of 0.05 s runs two and keeps 0.01 s.
 */
#include "engine/app/frame_loop.h"

#include "engine/app/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

void FrameLoop::Tick(float realSeconds) {
    Time::unscaledDeltaTime = realSeconds;
    Time::deltaTime = Time::paused ? 0.0f : realSeconds * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::frameCount += 1;

    if (pollInput) pollInput();
    Input::BeginFrame();
    Scene* scene = _scenes.current();
    if (scene) {
        scene->RunStarts();
        _accumulator += Time::deltaTime;
        int steps = 0;
        // A small tolerance keeps 0.02 s frames at exactly one step each.
        while (_accumulator >= Time::fixedDeltaTime - 1e-6f && steps < kMaxFixedStepsPerFrame) {
            scene->RunFixedStep(Time::fixedDeltaTime);
            _accumulator -= Time::fixedDeltaTime;
            ++steps;
        }
        // Drops the backlog after a long stall, which would otherwise burden the following frames
        // with catch-up steps.
        if (steps == kMaxFixedStepsPerFrame) _accumulator = 0.0f;
        scene->RunUpdate(Time::deltaTime);
        scene->RunLateUpdate(Time::deltaTime);
        scene->RunEndOfFrame();
        if (render) render(*scene);
        scene->FlushDestroyed();
    }
    _scenes.ApplyPendingLoad();
}

}  // namespace engine
