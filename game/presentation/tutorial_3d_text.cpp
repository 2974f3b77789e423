/*
 * Shows a tutorial text while it is useful by switching its own node on and off. StageStarted
 * decides whether the text exists at all, SegmentStarted reveals it, and a won StageFinished hides
 * it. The subscriptions run from Awake to OnDestroy, so the events still reach the component while
 * its node is inactive.
 */
#include "game/presentation/tutorial_3d_text.h"

#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_ASSET(TutorialConfig);
ENGINE_REGISTER_COMPONENT(TutorialInstaller);
ENGINE_REGISTER_COMPONENT(Tutorial3DText);

void Tutorial3DText::Inject(engine::Container& container) { _config = &container.Require<TutorialConfig>(*this); }

void Tutorial3DText::Awake() {
    _gameObjectCached = &node();
    // Null when no SegmentView is found above; OnSegmentStarted then never matches, and the text
    // stays hidden.
    _parentSegment = GetComponentInParent<SegmentView>();
    StagesController::StageStarted.Subscribe<&Tutorial3DText::OnStageStarted>(this);
    SegmentsController::SegmentStarted.Subscribe<&Tutorial3DText::OnSegmentStarted>(this);
    StagesController::StageFinished.Subscribe<&Tutorial3DText::OnStageFinished>(this);
}

void Tutorial3DText::OnDestroy() {
    StagesController::StageStarted.Unsubscribe<&Tutorial3DText::OnStageStarted>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&Tutorial3DText::OnSegmentStarted>(this);
    StagesController::StageFinished.Unsubscribe<&Tutorial3DText::OnStageFinished>(this);
}

void Tutorial3DText::Start() { _gameObjectCached->SetActive(false); }

void Tutorial3DText::OnStageStarted(int stageId) {
    const int maxStage = _config->maxTutorialStageId;
    // The limit itself is included: with the default of 10, stage id 10 keeps the text and 11
    // destroys the node.
    if (stageId > maxStage) scene().Destroy(*_gameObjectCached);
}

void Tutorial3DText::OnSegmentStarted(SegmentView* segment, int) {
    // The event is raised for other segments too, so the pointers are compared to reveal only the
    // text of this one.
    if (segment && segment == _parentSegment) _gameObjectCached->SetActive(true);
}

// A won board has nothing left to teach; its text would only show around the result card.
// After a loss the board stays in play, and so does its text.
void Tutorial3DText::OnStageFinished(int, bool success) {
    if (success) _gameObjectCached->SetActive(false);
}

}  // namespace wirecity
