#pragma once
#include <unordered_map>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "game/flow/events/event.h"

namespace engine {
class Collider;
}

namespace wirecity {

class CableView;
class DamagedCable;
class ElectroColorsConfig;
class LaserObstaclesConfig;
class SegmentView;
class SkinConfig;

// Decides what the lasers cut: a cable of the running segment that stays in active beams for
// cutCableTime seconds is replaced by two loose pieces, and failWaitDelay seconds later the
// stage is lost. A restart of the segment brings the cable back.
class LaserObstaclesController final : public engine::Component {
public:
    static inline Event<bool> CuttingInProgress{"LaserObstaclesController.CuttingInProgress"};
    static inline Event<CableView*> CableDamaged{"LaserObstaclesController.CableDamaged"};
    static inline Event<> StageFailRequested{"LaserObstaclesController.StageFailRequested"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Seconds of contact left before the cable is cut; cutCableTime for a cable out of every beam.
    float DamageTimerOf(const CableView* cable) const;
    bool checkingCollisions() const { return _checkingCollisions; }
    bool cableDamaged() const { return _cableDamaged; }
    bool failPending() const { return _failPending; }
    bool cuttingInProgress() const { return _cuttingInProgress; }
    CableView* hiddenCable() const { return _hiddenCable; }
    const std::vector<DamagedCable*>& spawnedCables() const { return _spawnedCables; }
    size_t hitColliderCount() const { return _hitColliders.size(); }

private:
    void OnCableEntered(engine::Collider* collider);
    void OnCableExited(engine::Collider* collider);
    void OnSegmentStarted(SegmentView* segment, int index);
    void OnSegmentFinished(SegmentView* segment, int index);
    void OnStageStarted(int stageId);
    // A new build replaces the boards, and with them every cable and piece this controller knows.
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void OnSegmentRestarted(bool sendEvent);
    void OnSkinApplied(int skinId, SkinConfig* skinConfig);

    void EndCuttingNotice();
    void CacheCableColliders(SegmentView& segment);
    void HandleStageFailure(float dt);
    void HandleDamagedEvents();
    void HandleCableDamaging(float dt);
    void BreakCable(CableView& cable);
    void SpawnCablePieces(CableView& cable);
    bool IsHit(const CableView* cable) const;

    LaserObstaclesConfig* _config = nullptr;
    ElectroColorsConfig* _colorsConfig = nullptr;
    std::unordered_map<engine::Collider*, CableView*> _cablesOnSegment;
    // In the order the colliders came in, so the cut lands on the first one of a cable to enter.
    std::vector<engine::Collider*> _hitColliders;
    std::unordered_map<CableView*, float> _cablesDamageTimers;
    // The cables in the order of the segment, so a frame walks them the same way every run.
    std::vector<CableView*> _cableDictionaryKeys;
    std::vector<DamagedCable*> _spawnedCables;
    CableView* _hiddenCable = nullptr;
    bool _checkingCollisions = false;
    float _failTimer = -1.0f;
    bool _failPending = false;
    bool _cableDamaged = false;
    bool _cuttingInProgress = false;
    int _currentCableSkinId = 0;
    SegmentView* _currentlyCheckedSegment = nullptr;
};

}  // namespace wirecity
