/*
 * Shows a stage's segments as a row of markers. The bar measures one marker in Awake, then
 * rebuilds the row and its width whenever a stage spawn is requested. After that the markers look
 * after themselves: each listens for segment progress and compares the current index with its own.
 * Setup has to give a marker its index before such a comparison means anything.
 */
#include "game/presentation/segmented_progress_bar_view.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stage_config.h"
#include "game/flow/stages_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentWidget);
ENGINE_REGISTER_COMPONENT(SegmentedProgressBarView);

void SegmentWidget::Reflect(engine::FieldVisitor& v) {
    v("finishedState", finishedState);
    v("currentState", currentState);
    v("lockedState", lockedState);
    v("segmentId", segmentId);
}

void SegmentWidget::Awake() {
    SegmentsController::SegmentsProgressChanged.Subscribe<&SegmentWidget::OnSegmentsProgressChanged>(this);
}

void SegmentWidget::OnDestroy() {
    SegmentsController::SegmentsProgressChanged.Unsubscribe<&SegmentWidget::OnSegmentsProgressChanged>(this);
}

void SegmentWidget::Setup(int index) {
    segmentId = index;
    Show(index == 0 ? Look::Current : Look::Locked);
}

void SegmentWidget::OnSegmentsProgressChanged(int current, int) {
    // With current at 2, markers 0 and 1 become finished and 2 becomes current. Later markers
    // match neither branch and keep their look, so locked ones stay locked.
    if (current == segmentId) Show(Look::Current);
    else if (segmentId < current) Show(Look::Finished);
}

void SegmentWidget::Show(Look look) {
    _look = look;
    // One look has alpha 1 and the other two 0, so the states never show together. A state left
    // unassigned is simply skipped.
    if (finishedState) finishedState->alpha = look == Look::Finished ? 1.0f : 0.0f;
    if (currentState) currentState->alpha = look == Look::Current ? 1.0f : 0.0f;
    if (lockedState) lockedState->alpha = look == Look::Locked ? 1.0f : 0.0f;
}

void SegmentedProgressBarView::Awake() {
    _layoutGroup = GetComponent<engine::HorizontalLayoutGroup>();
    _spawnContainer = &node();
    // The width is later set on the parent rectangle, not on the bar's own.
    if (auto* own = GetComponent<engine::RectTransform>()) _parentTransform = own->parentRect();
    if (_layoutGroup) _widgetSpacing = _layoutGroup->spacing;
    if (!segmentWidget.empty()) {
        // The marker's width is the template's own; a sample is built once to read it.
        engine::Node& sample = scene().Instantiate(segmentWidget.path, _spawnContainer);
        // Hidden at once, as the sample exists only to be measured and is destroyed a few lines
        // on.
        sample.SetActive(false);
        if (auto* rect = sample.GetComponent<engine::RectTransform>()) _widgetWidth = rect->Width();
        scene().Destroy(sample);
    }
    StagesController::RequestStageSpawn.Subscribe<&SegmentedProgressBarView::OnStageSpawnRequested>(this);
}

void SegmentedProgressBarView::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&SegmentedProgressBarView::OnStageSpawnRequested>(this);
}

void SegmentedProgressBarView::OnStageSpawnRequested(int, StageConfig* config) {
    // The old markers go first, or a new stage would add its row to the previous one. The list
    // holds plain pointers and is cleared right after so that none dangle.
    for (SegmentWidget* widget : _spawnedWidgets) scene().Destroy(widget->node());
    _spawnedWidgets.clear();
    // A null config counts as zero segments and leaves the row empty.
    const int count = config ? static_cast<int>(config->segmentPaths.size()) : 0;
    for (int i = 0; i < count && !segmentWidget.empty(); ++i) {
        engine::Node& marker = scene().Instantiate(segmentWidget.path, _spawnContainer);
        marker.SetName(std::string("Segment").append(std::to_string(i)));
        if (auto* widget = marker.GetComponent<SegmentWidget>()) {
            widget->Setup(i);
            _spawnedWidgets.push_back(widget);
        }
    }
    if (_parentTransform) {
        const float n = static_cast<float>(count);
        // There is one gap fewer than markers: three of width 40 with spacing 10 need 120 + 20 =
        // 140. For no markers the maximum stops the gap count from reaching -1, and the width is
        // 0.
        _parentTransform->SetWidth(_widgetWidth * n + _widgetSpacing * std::max(n - 1.0f, 0.0f));
    }
}

}  // namespace wirecity
