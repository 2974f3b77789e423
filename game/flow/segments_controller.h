/*
 * Declares the component that takes a stage through its segments and announces each step through
 * static events, so listeners subscribe without holding an instance. StagesController turns the
 * progress event into a fraction and AllSegmentsFinished into a win. InputController uses the
 * spawn, start and finish events to decide which cable tips can be grabbed and when.
 */
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/flow/stage_config.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class SegmentView;
class SegmentsConfig;

// Builds a stage's segments, makes them current one after another and reports the progress.
class SegmentsController final : public engine::Component {
public:
    static inline Event<const std::vector<SegmentView*>&> SegmentsSpawned{"SegmentsController.SegmentsSpawned"};
    static inline Event<int, StageConfig*, const std::vector<SegmentView*>&> SegmentsForStageCreated{
        "SegmentsController.SegmentsForStageCreated"};
    static inline Event<SegmentView*, int> SegmentStarted{"SegmentsController.SegmentStarted"};
    static inline Event<SegmentView*, int> SegmentFinished{"SegmentsController.SegmentFinished"};
    // StagesController reads the pair as current and total, so 1 and 4 become a stage progress of
    // 0.25.
    static inline Event<int, int> SegmentsProgressChanged{"SegmentsController.SegmentsProgressChanged"};
    static inline Event<> AllSegmentsFinished{"SegmentsController.AllSegmentsFinished"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Hands out the live member by reference, so a caller sees later changes to the list and must
    // not keep the reference longer than the component exists.
    const std::vector<SegmentView*>& spawnedSegments() const { return _spawnedSegments; }
    SegmentView* currentSegmentView() const { return _currentSegmentView; }
    int currentSegmentId() const { return _currentSegmentId; }

private:
    void OnStageSpawnRequested(int stageId, StageConfig* stageConfig);
    void OnStageStarted(int stageId);
    void OnStageFinished(int stageId, bool success);
    void OnSkipSegmentRequested();
    void OnAllTargetsAchieved(SegmentView* segment);
    void FinishSegment();
    void TryStartNextSegment();
    bool IsNeonCameraDebug() const;

    SegmentsConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    std::vector<SegmentView*> _spawnedSegments;
    SegmentView* _currentSegmentView = nullptr;
    int _currentSegmentId = 0;
    float _hideSegmentsDelay = -1.0f;
    bool _nextSegmentScheduled = false;
    float _nextSegmentTimer = 0.0f;
};

}  // namespace wirecity
