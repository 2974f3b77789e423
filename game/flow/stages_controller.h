#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/flow/stage_config.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class SegmentsConfig;
struct StageList;

// Knows which stage the player is on: builds it, starts it, decides its result once, moves on.
class StagesController final : public engine::Component {
public:
    static inline Event<int, StageConfig*> RequestStageSpawn{"StagesController.RequestStageSpawn"};
    static inline Event<int> StageStarted{"StagesController.StageStarted"};
    static inline Event<float> StageProgressChanged{"StagesController.StageProgressChanged"};
    static inline Event<int, bool> StageFinished{"StagesController.StageFinished"};
    static inline Event<> LoadingMenuStarted{"StagesController.LoadingMenuStarted"};
    static inline Event<> LoadingStageStarted{"StagesController.LoadingStageStarted"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // The record of the stage being played or about to be played.
    StageConfig* GetCurrentStageConfig();
    // Writes three segments drawn from the later authored stages into the random stage record.
    StageConfig* GenerateRandomStageConfig();

    int currentStageId() const { return _currentStageId; }

    // Finishes the stage as lost; a second result of the same attempt is ignored.
    void OnStageFailRequested();

private:
    void OnGameStartRequeted();
    void OnNextStageRequested();
    void OnInterstitialStarted(const std::string& adCode);
    void OnIntersiitialCompleted(const std::string& adCode);
    void OnProgressChanged(int current, int total);
    void OnAllSegmentsFinished();
    void OnSegmentReset(bool sendEvent);

    void FinishStageSuccess();
    void FinishStageFailure();
    void SpawnCurrentStage();

    std::vector<StageConfig*> _stages;
    SegmentsConfig* _segmentsConfig = nullptr;
    engine::KeyValueStore* _store = nullptr;
    StageConfig _randomStageFallback;  // written into when no random stage record is authored
    int _currentStageId = 0;
    bool _stageResolved = false;
    bool _firstLoading = true;
    bool _loadingMenuStarted = false;
    float _loadingMenuTimer = 0.0f;
    bool _loadingStageStarted = false;
    float _loadingStageTimer = 0.0f;
    bool _loadingPausedByAd = false;
};

}  // namespace wirecity
