#pragma once
#include <map>
#include <vector>

#include "engine/scene/component.h"
#include "game/economy/gold_config.h"
#include "game/economy/skin_types.h"
#include "game/flow/events/event.h"
#include "game/services/rewarded_video_type.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class ElectroColorTarget;
class GoldSpawner;
class ParcelView;
class PublisherSdk;
class SegmentView;

// The player's gold: the saved balance, the gold of the stage being played and the offer to
// multiply it. Gold of a stage reaches the balance at once and the store at the stage's end.
class GoldController final : public engine::Component {
public:
    static inline Event<int> GoldAmountChanged{"GoldController.GoldAmountChanged"};
    static inline Event<int> StageGoldDefined{"GoldController.StageGoldDefined"};
    static inline Event<int> MultiplyGoldOfferReady{"GoldController.MultiplyGoldOfferReady"};
    static inline Event<RewardedVideoType, bool> MultiplyGoldLocation{"GoldController.MultiplyGoldLocation"};
    static inline Event<int> MultiplyGoldForAdRequested{"GoldController.MultiplyGoldForAdRequested"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddGold(int amount);
    void SpendGold(int amount);
    // Adds to the balance and to the stage's gold; saved at the stage's end.
    void AddStageGold(int amount);

    // Claims of the city screens.
    void OnParcelClaimed(ParcelView* parcel, bool multiplied);
    void OnCityClaimed(int cityId, bool multiplied);
    // The debug panel's request.
    void OnDebugGoldRequested();

    int goldAmount() const { return _goldAmount; }
    int goldCollectedInThisStage() const { return _goldCollectedInThisStage; }

private:
    void OnStageStarted(int stageId);
    void OnStageFinished(int stageId, bool success);
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void OnSegmentFinished(SegmentView* segment, int segmentId);
    void OnGoldMultiplyRequested();
    void OnGoldMultiplyApproved();
    void OnGiftClaimed(int amount);
    void OnPaymentRequested(int value, SkinType skinType);
    void Save();
    int OfferedAmount() const;

    GoldConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    PublisherSdk* _sdk = nullptr;
    int _goldAmount = 0;
    int _goldCollectedInThisStage = 0;
    std::map<ElectroColorTarget*, GoldSpawner*> _targetGoldSpawners;
};

}  // namespace wirecity
