/*
 * Runs a light around a flat sign by switching whole groups of renderers. StartAnimation resets
 * the timer and the step, Update measures out delayTime, and ProgressAnimation darkens every
 * controlled renderer before lighting those of the next step.
 */
#include "game/neons/neon_sign_flat_animation_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonSignFlatAnimationController);

namespace {

void SetStep(engine::Renderer& renderer, float power, float mix, float value) {
    for (engine::Material* m : renderer.materials()) {
        m->SetFloat("_OverallPower", power);
        m->SetFloat("_EditModeMix", mix);
        m->SetFloat("_Value", value);
        m->SetFloat("_UseBGColor", 0.0f);
    }
}

}  // namespace

void NeonSignFlatAnimationController::Awake() {
    // A renderer may shine in several steps but is listed once. The list is built only here, so a
    // renderer added to renderersQueue later would be lit but not darkened again.
    for (const AnimatedRenderersSet& step : renderersQueue) {
        for (engine::Renderer* renderer : step.renderersSet) {
            if (renderer && std::find(_controlledRenderers.begin(), _controlledRenderers.end(), renderer) == _controlledRenderers.end()) {
                _controlledRenderers.push_back(renderer);
            }
        }
    }
}

void NeonSignFlatAnimationController::StartAnimation() {
    // Without steps there is nothing to run: the sign stays fully lit.
    if (renderersQueue.empty()) {
        engine::Log::Warning("NeonSignFlatAnimationController: " + node().Path() + " has no steps in renderersQueue");
        return;
    }
    _isAnimating = true;
    _timer = 0.0f;
    // One before the first step, so the first advance lands on step 0. Until then, for one
    // delayTime, the tubes stay as they were.
    _currentRenderersIndex = -1;
}

void NeonSignFlatAnimationController::Update(float dt) {
    if (!_isAnimating) return;
    _timer += dt;
    if (_timer < delayTime) return;
    // Keeps the remainder so the rhythm does not drift: at a delay of 0.33, a timer of 0.35
    // carries 0.02 over. One frame advances one step at most.
    _timer -= delayTime;
    ProgressAnimation();
}

void NeonSignFlatAnimationController::ProgressAnimation() {
    // Three steps run 0, 1, 2, 0. StartAnimation turns an empty queue away, which keeps this from
    // dividing by zero.
    _currentRenderersIndex = (_currentRenderersIndex + 1) % int(renderersQueue.size());
    for (engine::Renderer* renderer : _controlledRenderers) SetStep(*renderer, 0.0f, 0.8f, -1.0f);
    for (engine::Renderer* renderer : renderersQueue[size_t(_currentRenderersIndex)].renderersSet) {
        if (renderer) SetStep(*renderer, 1.0f, 0.0f, -0.15f);
    }
    AnimationProgressed.Raise();
}

}  // namespace wirecity
