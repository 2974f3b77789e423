#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/flow/stage_config.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class NeonConfig;
class NeonView;
class NeonsConfig;
class SegmentView;

// Owns the sign of the stage being played: makes it dark at every build, lights it on a win.
class NeonController final : public engine::Component {
public:
    static inline Event<NeonConfig*> NeonSpawned{"NeonController.NeonSpawned"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

    // Replaces the stage's sign by an instance of neonConfig's view (or of the sign the key
    // "DEBUG_NEONSIGN" names), built dark.
    void OnNeonSpawnRequested(NeonConfig* neonConfig);

    NeonView* spawnedNeon() const { return _spawnedNeon; }

private:
    void OnStageSpawnRequested(int stageId, StageConfig* config, const std::vector<SegmentView*>& segments);
    void OnSegmentFinished(SegmentView* segment, int segmentId);
    void OnStageFinished(int stageId, bool success);

    NeonsConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    NeonView* _spawnedNeon = nullptr;
    int _segmentsAmount = 0;
};

}  // namespace wirecity
