/*
 * Turns finish events into a lit or unlit state for the model's animator. Awake picks one event
 * source by animateOnlyOnStageFinish, and the handlers keep the result in _isAnimating. In
 * blend-tree mode Update then moves the blend towards that state frame by frame. The segment
 * source only switches the light on, while the target source follows its flag both ways.
 */
#include "game/economy/skin_power_box_animation_controller.h"

#include <algorithm>

#include "engine/render/animator.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/colors/electro_color_target.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SkinPowerBoxAnimationController);

void SkinPowerBoxAnimationController::Awake() {
    _animator = GetComponentInChildren<engine::Animator>(true);
    if (animateOnlyOnStageFinish) {
        _parentSegment = GetComponentInParent<SegmentView>();
        SegmentsController::SegmentFinished.Subscribe<&SkinPowerBoxAnimationController::OnSegmentFinished>(this);
    } else {
        _parentTarget = GetComponentInParent<ElectroColorTarget>();
        if (_parentTarget) {
            _parentTarget->TargetFinishedChanged.Subscribe<&SkinPowerBoxAnimationController::OnTargetFinishedChanged>(this);
        }
    }
}

void SkinPowerBoxAnimationController::OnDestroy() {
    // Runs whichever source Awake chose: Unsubscribe does nothing when there is no equal entry.
    SegmentsController::SegmentFinished.Unsubscribe<&SkinPowerBoxAnimationController::OnSegmentFinished>(this);
    if (_parentTarget) {
        _parentTarget->TargetFinishedChanged.Unsubscribe<&SkinPowerBoxAnimationController::OnTargetFinishedChanged>(this);
    }
}

void SkinPowerBoxAnimationController::OnSegmentFinished(SegmentView* segment, int) {
    // The event is static and reports other segments too. The null check also keeps a box without
    // a parent segment from matching a null argument.
    if (!segment || segment != _parentSegment) return;
    if (!useBlendTree && _animator) _animator->SetBool("LitUp", true);
    _isAnimating = true;
}

void SkinPowerBoxAnimationController::OnTargetFinishedChanged(bool finished) {
    if (!useBlendTree && _animator) _animator->SetBool("LitUp", finished);
    _isAnimating = finished;
}

void SkinPowerBoxAnimationController::Update(float dt) {
    if (!useBlendTree) return;
    // At speed 2, a dt of 0.1 moves the blend by 0.2. A change of state midway turns back from the
    // current value instead of jumping.
    _blendValue = std::clamp(_blendValue + (_isAnimating ? dt : -dt) * _blendSpeed, 0.0f, 1.0f);
    if (_animator) _animator->SetFloat("Blend", _blendValue);
}

}  // namespace wirecity
