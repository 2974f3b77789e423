#pragma once
#include <vector>

#include "engine/data/field_visitor.h"
#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
class HorizontalLayoutGroup;
class RectTransform;
}  // namespace engine

namespace wirecity {

class StageConfig;

// One marker of the stage's segments: finished, current or locked.
class SegmentWidget final : public engine::Component {
public:
    engine::CanvasGroup* finishedState = nullptr;
    engine::CanvasGroup* currentState = nullptr;
    engine::CanvasGroup* lockedState = nullptr;
    int segmentId = 0;

    enum class Look { Finished, Current, Locked };

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // Marker 0 starts as the current one, the others locked.
    void Setup(int index);
    Look look() const { return _look; }

private:
    void OnSegmentsProgressChanged(int current, int total);
    void Show(Look look);

    Look _look = Look::Locked;
};

// The row of segment markers, rebuilt for every stage and sized to fit them.
class SegmentedProgressBarView final : public engine::Component {
public:
    engine::TemplateRef segmentWidget;

    void Reflect(engine::FieldVisitor& v) override { v("segmentWidget", segmentWidget); }
    void Awake() override;
    void OnDestroy() override;

    const std::vector<SegmentWidget*>& spawnedWidgets() const { return _spawnedWidgets; }

private:
    void OnStageSpawnRequested(int stageId, StageConfig* config);

    std::vector<SegmentWidget*> _spawnedWidgets;
    engine::HorizontalLayoutGroup* _layoutGroup = nullptr;
    engine::Node* _spawnContainer = nullptr;
    engine::RectTransform* _parentTransform = nullptr;
    float _widgetWidth = 0.0f;
    float _widgetSpacing = 0.0f;
};

}  // namespace wirecity
