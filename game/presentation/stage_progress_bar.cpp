/*
 * Turns stage progress into two visual cues: a bar whose width eases towards its target each
 * frame, and a picture switched on at full progress. Events only store the bar's target; Update
 * does the movement.
 */
#include "game/presentation/stage_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(StageProgressBar);
ENGINE_REGISTER_COMPONENT(NextStageLabelBackground);

void StageProgressBar::Awake() {
    _targetImage = GetComponent<engine::RectTransform>();
    StagesController::StageProgressChanged.Subscribe<&StageProgressBar::OnStageProgressChanged>(this);
}

void StageProgressBar::OnDestroy() {
    StagesController::StageProgressChanged.Unsubscribe<&StageProgressBar::OnStageProgressChanged>(this);
}

void StageProgressBar::OnStageProgressChanged(float progress) {
    _targetFill = progress;
    // Only an exact zero skips the easing. Update then carries on from zero width towards
    // minWidth.
    if (progress == 0.0f && _targetImage) _targetImage->SetWidth(0.0f);
}

void StageProgressBar::Update(float dt) {
    if (!_targetImage) return;
    // With widths 0 and 600, a progress of 0.5 aims at 300.
    const float target = minWidth + (maxWidth - minWidth) * _targetFill;
    // Capped at 1 so that a frame longer than 0.2 seconds lands on the target instead of
    // overshooting it.
    const float t = std::min(dt * _lerpSpeed, 1.0f);
    _targetImage->SetWidth(std::lerp(_targetImage->Width(), target, t));
}

void NextStageLabelBackground::Awake() {
    _image = GetComponent<engine::Graphic>();
    StagesController::StageProgressChanged.Subscribe<&NextStageLabelBackground::OnStageProgressChanged>(this);
}

void NextStageLabelBackground::OnDestroy() {
    StagesController::StageProgressChanged.Unsubscribe<&NextStageLabelBackground::OnStageProgressChanged>(this);
}

void NextStageLabelBackground::OnStageProgressChanged(float progress) {
    if (_image) _image->SetEnabled(progress >= 1.0f);
}

}  // namespace wirecity
