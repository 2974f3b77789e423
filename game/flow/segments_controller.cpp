/*
 * Builds the segments of a stage in a row and plays them one after another. A spawn request
 * replaces the old build, the stage's start schedules the first segment, and Update counts down to
 * each start. Achieved targets and an approved skip both end in FinishSegment, which schedules the
 * next step. _currentSegmentId is -1 before the first segment and equals the number of segments
 * after the last, when AllSegmentsFinished is raised.
 */
#include "game/flow/segments_controller.h"

#include "engine/data/load_error.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/stages_controller.h"
#include "game/neons/neons_config.h"
#include "game/services/ads_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(SegmentsController);

void SegmentsController::Inject(engine::Container& container) {
    _config = &container.Require<SegmentsConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void SegmentsController::Awake() {
    StagesController::RequestStageSpawn.Subscribe<&SegmentsController::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Subscribe<&SegmentsController::OnStageStarted>(this);
    StagesController::StageFinished.Subscribe<&SegmentsController::OnStageFinished>(this);
    AdsController::SkipSegmentForAdApproved.Subscribe<&SegmentsController::OnSkipSegmentRequested>(this);
}

void SegmentsController::OnDestroy() {
    StagesController::RequestStageSpawn.Unsubscribe<&SegmentsController::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Unsubscribe<&SegmentsController::OnStageStarted>(this);
    StagesController::StageFinished.Unsubscribe<&SegmentsController::OnStageFinished>(this);
    AdsController::SkipSegmentForAdApproved.Unsubscribe<&SegmentsController::OnSkipSegmentRequested>(this);
    if (_currentSegmentView) _currentSegmentView->AllTargetsAchieved.Unsubscribe<&SegmentsController::OnAllTargetsAchieved>(this);
}

// Only the key's presence counts, not its value, and it is looked up on every call, so a change
// takes effect at once.
bool SegmentsController::IsNeonCameraDebug() const { return _store->HasKey(kNeonCameraKey); }

void SegmentsController::OnStageSpawnRequested(int stageId, StageConfig* stageConfig) {
    // The old build goes, with no finish reported for its current segment.
    if (_currentSegmentView) _currentSegmentView->AllTargetsAchieved.Unsubscribe<&SegmentsController::OnAllTargetsAchieved>(this);
    _currentSegmentView = nullptr;
    _currentSegmentId = -1;
    // With both timers off, Update leaves the new build alone until OnStageStarted schedules its
    // first segment.
    _nextSegmentScheduled = false;
    _hideSegmentsDelay = -1.0f;
    for (SegmentView* segment : _spawnedSegments) scene().Destroy(segment->node());
    _spawnedSegments.clear();

    const engine::Vec3 origin = _config->segmentsSpawnPosition;
    const engine::Vec3 displacement = _config->segmentsDisplacement;
    // Without a stage config nothing is built, yet the events below are still raised, with an
    // empty list.
    const size_t count = stageConfig ? stageConfig->segmentPaths.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string& path = stageConfig->segmentPaths[i];
        // Tested before each build. If a later path fails, the segments already built stay in
        // _spawnedSegments, where the next spawn request destroys them.
        if (!scene().resources().Exists(path)) {
            throw engine::LoadError(scene().resources().DisplayName(stageConfig->resourcePath()),
                                    "/segmentPaths/" + std::to_string(i),
                                    "a segment template inside the content folder, not \"" + path + "\"");
        }
        // Centres the row on the origin: three segments 10 apart stand at -10, 0 and 10, two at -5
        // and 5. The loop runs only when count is at least 1, so count - 1 can't wrap round.
        const engine::Vec3 position = origin + float(i) * displacement - displacement * (float(count - 1) * 0.5f);
        engine::Node& segmentNode = scene().Instantiate(path, nullptr, position);
        // Replaces any rotation the template's root has, so all segments are turned the same way.
        segmentNode.SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        auto* segment = segmentNode.GetComponent<SegmentView>();
        if (!segment) {
            // This node isn't in _spawnedSegments yet, so no later clean-up would find it; it has
            // to go before the throw.
            scene().Destroy(segmentNode);
            throw engine::LoadError(scene().resources().DisplayName(path), "/components", "a SegmentView on the segment's root");
        }
        _spawnedSegments.push_back(segment);
        if (!_config->segmentWallsPrefab.empty()) {
            // As a child of the segment the walls are shown, hidden and destroyed along with it.
            engine::Node& walls = scene().Instantiate(_config->segmentWallsPrefab.path, &segmentNode);
            walls.SetLocalPositionAndRotation(engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
    // Raised only when the whole row stands, so listeners never see a half-built stage.
    SegmentsSpawned.Raise(_spawnedSegments);
    SegmentsForStageCreated.Raise(stageId, stageConfig, _spawnedSegments);
}

void SegmentsController::OnStageStarted(int) {
    _currentSegmentId = -1;
    _currentSegmentView = nullptr;
    _nextSegmentScheduled = true;
    // Zero makes the next Update start the first segment, rather than this handler, so the other
    // listeners of StageStarted have run by then.
    _nextSegmentTimer = 0.0f;
}

void SegmentsController::OnStageFinished(int, bool) {
    // Brings back the segments hidden during play; the countdown is stopped as well, or it could
    // hide them again.
    for (SegmentView* segment : _spawnedSegments) segment->node().SetActive(true);
    _hideSegmentsDelay = -1.0f;
}

void SegmentsController::OnSkipSegmentRequested() { FinishSegment(); }

void SegmentsController::OnAllTargetsAchieved(SegmentView*) { FinishSegment(); }

void SegmentsController::FinishSegment() {
    if (_currentSegmentView) {
        // Dropped before the finish is reported, so a further check of the same segment during the
        // pause can't finish it twice.
        _currentSegmentView->AllTargetsAchieved.Unsubscribe<&SegmentsController::OnAllTargetsAchieved>(this);
        SegmentFinished.Raise(_currentSegmentView, _currentSegmentId);
    }
    const bool last = _currentSegmentId + 1 == int(_spawnedSegments.size());
    // The debug key doubles the pause between segments, 1.5 s to 3 s by default, but not the one
    // after the last segment.
    const float factor = IsNeonCameraDebug() && !last ? 2.0f : 1.0f;
    _nextSegmentTimer = _config->segmentMoveNextDelay * factor;
    _nextSegmentScheduled = true;
}

void SegmentsController::Update(float dt) {
    if (_nextSegmentScheduled) {
        _nextSegmentTimer -= dt;
        if (_nextSegmentTimer <= 0.0f) TryStartNextSegment();
    }
    // Zero or less means off. Once run down the timer stays there, so the hiding happens once for
    // each time it is set.
    if (_hideSegmentsDelay > 0.0f) {
        _hideSegmentsDelay -= dt;
        if (_hideSegmentsDelay <= 0.0f) {
            for (size_t i = 0; i < _spawnedSegments.size(); ++i) {
                _spawnedSegments[i]->node().SetActive(int(i) == _currentSegmentId);
            }
        }
    }
}

void SegmentsController::TryStartNextSegment() {
    _nextSegmentScheduled = false;
    _currentSegmentId += 1;
    const int count = int(_spawnedSegments.size());
    if (_currentSegmentId < count) {
        _currentSegmentView = _spawnedSegments[size_t(_currentSegmentId)];
        // The segment may have been hidden while an earlier one was played. It must be active
        // before SegmentStarted goes out, because the reset code then collects only active
        // components.
        _currentSegmentView->node().SetActive(true);
        _currentSegmentView->AllTargetsAchieved.Subscribe<&SegmentsController::OnAllTargetsAchieved>(this);
        // With the debug key set the countdown isn't started, and the other segments stay in view.
        if (!IsNeonCameraDebug()) _hideSegmentsDelay = _config->segmentsHideDelay;
        SegmentStarted.Raise(_currentSegmentView, _currentSegmentId);
    } else {
        _currentSegmentView = nullptr;
        AllSegmentsFinished.Raise();
    }
    // Sent on both paths: a stage of three segments reports 0, 1 and 2 as they start, then 3 of 3
    // at the end.
    SegmentsProgressChanged.Raise(_currentSegmentId, count);
}

}  // namespace wirecity
