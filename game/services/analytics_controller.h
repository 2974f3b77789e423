#pragma once
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/platform/publisher_sdk.h"
#include "game/services/rewarded_video_type.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class NeonConfig;
class SegmentView;
class SkinConfig;
class StageConfig;

// Reports every segment as a mission (started, completed, failed; new or a retry by the
// furthest mission ever started), the rewarded-video funnel and the skins to the publisher.
class AnalyticsController final : public engine::Component {
public:
    static constexpr int kBackendMask = 4;

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

    // Sends one custom event the way every report of this controller goes.
    void FireCustomEvent(std::string_view eventName, const AnalyticsParameters& eventParams);

    int topStartedLevel() const { return _topStartedLevel; }
    int topStartedSegment() const { return _topStartedSegment; }

private:
    void OnStageSpawned(int stageId, StageConfig* stage);
    void OnNeonSpawned(NeonConfig* neon);
    void OnSegmentStarted(SegmentView* segment, int segmentIndex);
    void OnSegmentFinished(SegmentView* segment, int segmentIndex);
    void OnStageFinished(int stageId, bool success);
    void OnSegmentRestarted(bool shouldSendEvent);
    void OnSkinApplied(int skinId, SkinConfig* skin);
    void OnSkinChanged(int skinId, SkinConfig* skin);
    void OnSkinUnlocked(int skinId, SkinConfig* skin);
    void OnRewardedVideoLocation(RewardedVideoType type, bool ready);
    void OnRewardedVideoImpression(RewardedVideoType type);
    void OnRewardedVideoCompleted(RewardedVideoType type);

    void StartMission(int segmentIndex);
    void ReportFailed();
    AnalyticsParameters MissionParameters() const;
    AnalyticsParameters VideoParameters(RewardedVideoType type) const;
    // The current id of that skin's type, set to the skin; null when the skin has no type.
    std::string* SetCurrentSkin(int skinId, const SkinConfig* skin);

    PublisherSdk* _sdk = nullptr;
    engine::KeyValueStore* _store = nullptr;
    int _currentStageId = 0;
    int _currentSegmentId = 0;
    std::string _currentNeonId;  // the id of the stage's sign; empty until one is built
    bool _isRetry = false;
    std::string _currentCableSkinId;
    std::string _currentPowerBoxSkinId;
    int _topStartedLevel = -1;
    int _topStartedSegment = -1;
};

}  // namespace wirecity
