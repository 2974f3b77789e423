/*
 * Carries the player from stage to stage: a request starts a loading countdown, Update ends it
 * with a spawn or a start event, and the segments' events lead to one result per attempt. Start
 * builds the first stage at once, while later ones go through the loading menu. A win advances the
 * stage id and a loss leaves it, so the next spawn takes the id as it stands.
 * GetCurrentStageConfig turns that id into a record, drawn at random past the end of the list.
 * Inject has to run first, because the other methods use the store and the settings unchecked.
 */
#include "game/flow/stages_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "game/flow/continue_button.h"
#include "game/flow/reseting_controller.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_set.h"
#include "game/obstacles/laser_obstacles_controller.h"
#include "game/flow/start_game_button.h"
#include "game/services/ads_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(StagesController);

namespace {
// Progress is saved under this key; with another name Awake would find no value and begin at stage
// 0.
constexpr const char* kStageKey = "Stage";
constexpr const char* kOverrideLevelKey = "DEBUG_OVERRIDELEVEL";
constexpr const char* kSimpleLevelsKey = "DEBUG_SIMPLELEVELS";
constexpr int kSimpleLevelCount = 5;
constexpr int kRandomStageSegments = 3;
}  // namespace

void StagesController::Inject(engine::Container& container) {
    // The list is optional, as StagesInstaller registers none when no set is authored. _stages
    // then stays empty and GetCurrentStageConfig falls through to the random record.
    if (auto* list = container.Resolve<StageList>()) _stages = list->stages;
    _segmentsConfig = &container.Require<SegmentsConfig>(*this);
    _store = &container.Require<engine::KeyValueStore>(*this);
}

void StagesController::Awake() {
    engine::Time::targetFrameRate = 60;
    _currentStageId = _store->GetInt(kStageKey, 0);
    if (_currentStageId < 0) {
        // A damaged or hand-edited save must not index before the stage list.
        engine::Log::Warning("StagesController: saved Stage " + std::to_string(_currentStageId) +
                             " is below 0; starting from stage 0");
        _currentStageId = 0;
    }
    StartGameButton::RequestGameStart.Subscribe<&StagesController::OnGameStartRequeted>(this);
    ContinueButton::RequestNextStage.Subscribe<&StagesController::OnNextStageRequested>(this);
    SegmentsController::SegmentsProgressChanged.Subscribe<&StagesController::OnProgressChanged>(this);
    SegmentsController::AllSegmentsFinished.Subscribe<&StagesController::OnAllSegmentsFinished>(this);
    ResetingController::SegmentRestarted.Subscribe<&StagesController::OnSegmentReset>(this);
    LaserObstaclesController::StageFailRequested.Subscribe<&StagesController::OnStageFailRequested>(this);
    // An approved ad leads on through the same handler as the continue button, so either one
    // starts the loading menu.
    AdsController::MultiplyGoldForAdApproved.Subscribe<&StagesController::OnNextStageRequested>(this);
    AdsController::InterstitialImpression.Subscribe<&StagesController::OnInterstitialStarted>(this);
    AdsController::InterstitialCompleted.Subscribe<&StagesController::OnIntersiitialCompleted>(this);
}

// The events are static and outlive the component, so each subscription made in Awake is undone
// here. One added there needs its counterpart, or a later raise would reach a destroyed object.
void StagesController::OnDestroy() {
    StartGameButton::RequestGameStart.Unsubscribe<&StagesController::OnGameStartRequeted>(this);
    ContinueButton::RequestNextStage.Unsubscribe<&StagesController::OnNextStageRequested>(this);
    SegmentsController::SegmentsProgressChanged.Unsubscribe<&StagesController::OnProgressChanged>(this);
    SegmentsController::AllSegmentsFinished.Unsubscribe<&StagesController::OnAllSegmentsFinished>(this);
    ResetingController::SegmentRestarted.Unsubscribe<&StagesController::OnSegmentReset>(this);
    LaserObstaclesController::StageFailRequested.Unsubscribe<&StagesController::OnStageFailRequested>(this);
    AdsController::MultiplyGoldForAdApproved.Unsubscribe<&StagesController::OnNextStageRequested>(this);
    AdsController::InterstitialImpression.Unsubscribe<&StagesController::OnInterstitialStarted>(this);
    AdsController::InterstitialCompleted.Unsubscribe<&StagesController::OnIntersiitialCompleted>(this);
}

// The first call takes the _firstLoading branch and spawns without a countdown. Stage 0 then
// starts by itself, while a saved stage such as 4 is only built and waits for RequestGameStart.
void StagesController::Start() {
    OnNextStageRequested();
    if (_currentStageId == 0) StageStarted.Raise(0);
}

// Runs two separate countdowns: the menu one ends in a spawn, the stage one in StageStarted.
// During an ad both keep the time they have gathered and go on from there afterwards.
void StagesController::Update(float dt) {
    const float loadingTime = _segmentsConfig->loadingTime;
    if (_loadingMenuStarted && !_loadingPausedByAd) {
        _loadingMenuTimer += dt;
        if (_loadingMenuTimer >= loadingTime) {
            // Cleared before the spawn, so that a loading requested by a listener in the meantime
            // is not switched off again.
            _loadingMenuStarted = false;
            SpawnCurrentStage();
        }
    }
    if (_loadingStageStarted && !_loadingPausedByAd) {
        _loadingStageTimer += dt;
        if (_loadingStageTimer >= loadingTime) {
            _loadingStageStarted = false;
            StageStarted.Raise(_currentStageId);
        }
    }
}

void StagesController::SpawnCurrentStage() {
    RequestStageSpawn.Raise(_currentStageId, GetCurrentStageConfig());
    StageProgressChanged.Raise(0.0f);
}

// Opens a new attempt without touching the stage id. FinishStageSuccess has already advanced it
// after a win, and after a loss the same id is built again. A repeated request during loading
// restarts the countdown.
void StagesController::OnNextStageRequested() {
    _stageResolved = false;
    if (_firstLoading) {
        _firstLoading = false;
        SpawnCurrentStage();
        return;
    }
    _loadingMenuTimer = 0.0f;
    _loadingMenuStarted = true;
    LoadingMenuStarted.Raise();
}

// StageStarted does not go out here but from Update, once loadingTime has passed.
void StagesController::OnGameStartRequeted() {
    _loadingStageTimer = 0.0f;
    _loadingStageStarted = true;
    LoadingStageStarted.Raise();
}

// The pause is a flag and not a count, so one completion resumes loading however many impressions
// came before.
void StagesController::OnInterstitialStarted(const std::string&) { _loadingPausedByAd = true; }

void StagesController::OnIntersiitialCompleted(const std::string&) { _loadingPausedByAd = false; }

// The casts matter: integer division would make 2 of 5 a progress of 0 instead of 0.4.
void StagesController::OnProgressChanged(int current, int total) {
    // A stage without segments counts as complete rather than dividing by zero.
    StageProgressChanged.Raise(total > 0 ? static_cast<float>(current) / static_cast<float>(total) : 1.0f);
}

void StagesController::OnAllSegmentsFinished() { FinishStageSuccess(); }

void StagesController::OnStageFailRequested() { FinishStageFailure(); }

// A restarted segment reopens the stage for a result, so a loss followed by a restart can still
// end in a win.
void StagesController::OnSegmentReset(bool) { _stageResolved = false; }

void StagesController::FinishStageSuccess() {
    if (_stageResolved) return;
    _stageResolved = true;
    // Saved before the result goes out, so a win that anyone heard of survives a kill; the
    // listeners take the finished stage from the event, not from the controller or the store.
    const int finished = _currentStageId;
    // A plain increment would overflow at the largest int, and a negative id would index before
    // the list in GetCurrentStageConfig.
    _currentStageId = engine::AddSaturating(_currentStageId, 1);
    _store->SetInt(kStageKey, _currentStageId);
    StageFinished.Raise(finished, true);
}

// Neither the id nor the store changes, so the next spawn builds the lost stage again.
void StagesController::FinishStageFailure() {
    if (_stageResolved) return;
    _stageResolved = true;
    StageFinished.Raise(_currentStageId, false);
}

// Tries the override, then the simple levels, then the authored stage, then a random one. Past the
// end of the list each call draws anew into one shared record, so a pointer returned earlier shows
// the new segments too.
StageConfig* StagesController::GetCurrentStageConfig() {
    const int count = static_cast<int>(_stages.size());
    if (_store->HasKey(kOverrideLevelKey)) {
        const int index = _store->GetInt(kOverrideLevelKey, 0);
        if (index >= 0 && index < count) return _stages[index];
        engine::Log::Warning("StagesController: DEBUG_OVERRIDELEVEL " + std::to_string(index) +
                             " is not a stage of the list; ignoring it");
    }
    // Only the presence of the key counts, its value is not read. With 8 authored stages, stage 7
    // plays 7 % 5 = 2; with 3 authored it plays 7 % 3 = 1. The count check keeps the divisor from
    // being 0.
    if (_store->HasKey(kSimpleLevelsKey) && count > 0) {
        return _stages[_currentStageId % std::min(kSimpleLevelCount, count)];
    }
    if (_currentStageId < count) return _stages[_currentStageId];
    return GenerateRandomStageConfig();
}

StageConfig* StagesController::GenerateRandomStageConfig() {
    StageConfig* record = _segmentsConfig->randomStageConfig ? _segmentsConfig->randomStageConfig : &_randomStageFallback;
    // The record is reused, so without this the paths of the previous draw would stay in front of
    // the new ones.
    record->segmentPaths.clear();

    // Stages to draw from: those from randomMinStage - 1 on; all of them when too few are authored.
    // Stages without segments cannot give one and are left out.
    const int count = static_cast<int>(_stages.size());
    // randomMinStage counts from 1 and the list from 0. With a value of 10 and 12 authored stages,
    // indices 9 to 11 are drawn from; with 6 authored the loop finds none and the search below
    // takes the whole list.
    const int firstStage = _segmentsConfig ? std::max(_segmentsConfig->randomMinStage - 1, 0) : 0;
    std::vector<StageConfig*> candidates;
    for (int i = std::min(firstStage, count); i < count; ++i) {
        if (!_stages[i]->segmentPaths.empty()) candidates.push_back(_stages[i]);
    }
    if (candidates.empty()) {
        for (StageConfig* stage : _stages) {
            if (!stage->segmentPaths.empty()) candidates.push_back(stage);
        }
        if (candidates.empty()) {
            engine::Log::Error("StagesController: no authored stage has segments to make a random stage of");
            // The record is returned empty rather than null, so the caller gets a stage without
            // segments.
            return record;
        }
        engine::Log::Warning("StagesController: fewer stages than randomMinStage; random stages draw from all");
    }
    for (int i = 0; i < kRandomStageSegments; ++i) {
        // Passing the size as the upper bound relies on Range leaving it out. The draws are
        // independent, so a stage or even a segment can come up more than once.
        const StageConfig* stage = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
        const auto& paths = stage->segmentPaths;
        record->segmentPaths.push_back(paths[engine::Random::Range(0, static_cast<int>(paths.size()))]);
    }
    return record;
}

}  // namespace wirecity
