/*
 * Drives the motion and fade of neon signs. One component holds the animator below it at speed
 * zero until a stage finishes, then feeds it the config's speed curve on each update. The other
 * works once, in Start, copying two marker positions and an angle into the materials below it.
 */
#include "game/neons/neon_animation_controller.h"

#include <cmath>

#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neons_config.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonAnimationController);
ENGINE_REGISTER_COMPONENT(NeonSignFlatFadeController);

void NeonAnimationController::Inject(engine::Container& container) { _neonsConfig = container.Resolve<NeonsConfig>(); }

void NeonAnimationController::Awake() {
    _animatorCached = GetComponentInChildren<engine::Animator>(true);
    if (_animatorCached) _animatorCached->SetFloat("Speed", 0.0f);
    StagesController::StageFinished.Subscribe<&NeonAnimationController::OnStageFinished>(this);
}

void NeonAnimationController::OnDestroy() {
    StagesController::StageFinished.Unsubscribe<&NeonAnimationController::OnStageFinished>(this);
}

void NeonAnimationController::OnStageFinished(int, bool) {
    if (!_animatorCached || !_neonsConfig) return;
    _isAnimating = true;
    // Starting below zero counts the delay in curve time: with a delay of 2, the curve's time 0
    // comes once the updates add up to 2.
    _animationTimer = -_neonsConfig->animationDelay;
}

void NeonAnimationController::Update(float dt) {
    // The flag is set only after both pointers were checked, so they are used unchecked below.
    if (!_isAnimating) return;
    _animationTimer += dt;
    _animatorCached->SetFloat("Speed", _neonsConfig->animationSpeed.Evaluate(_animationTimer));
}

void NeonSignFlatFadeController::Start() {
    if (!start || !end) return;
    const engine::Vec3 from = start->position();
    const engine::Vec3 to = end->position();
    // With start at x = 1 and end at the origin, span is (1, 0, 0) and the angle -90.
    const engine::Vec3 span = from - to;
    // Signed angle about +y from start - end to +z, in degrees.
    const float angle = -glm::degrees(std::atan2(span.x, span.z));
    for (engine::Renderer* renderer : node().GetComponentsInChildren<engine::Renderer>(true)) {
        engine::Material& m = renderer->material();
        m.SetVector("_StartPoint", engine::Vec4(from, 0.0f));
        m.SetVector("_EndPoint", engine::Vec4(to, 0.0f));
        m.SetFloat("_Rotation", angle);
    }
}

}  // namespace wirecity
