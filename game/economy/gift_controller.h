#pragma once
#include <vector>

#include "engine/data/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "game/flow/events/event.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

// How often a gift of gold comes and what each one holds, in a list that repeats.
class GiftConfig final : public engine::Asset {
public:
    int stagesInterval = 5;
    std::vector<int> goldRewards;

    void Reflect(engine::FieldVisitor& v) override {
        v("stagesInterval", stagesInterval);
        v("goldRewards", goldRewards);
    }
};

// Registers the gifts; an interval below 1 or an amount below zero does not load.
class GiftInstaller final : public engine::Installer {
public:
    GiftConfig* giftConfig = nullptr;

    void Reflect(engine::FieldVisitor& v) override { v("giftConfig", giftConfig); }
    void InstallBindings(engine::Container& container) override;
};

// Decides when a gift is due and how much it holds; only taken or refused gifts are saved, so
// a gift left unopened is offered again after the next won stage.
class GiftController final : public engine::Component {
public:
    static inline Event<int> GiftOfGoldReady{"GiftController.GiftOfGoldReady"};
    static inline Event<int> GiftOfGoldOpened{"GiftController.GiftOfGoldOpened"};
    static inline Event<int> GiftOfGoldForAdRequested{"GiftController.GiftOfGoldForAdRequested"};
    static inline Event<int> GiftOfGoldClaimed{"GiftController.GiftOfGoldClaimed"};
    static inline Event<int> GiftOfGoldMissed{"GiftController.GiftOfGoldMissed"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

    int GetGoldAmountInCurrentGift() const;
    int lastClaimedStageId() const { return _lastClaimedStageId; }
    int openedGiftsAmount() const { return _openedGiftsAmount; }

private:
    void OnStageFinished(int stageId, bool success);
    void OnOpenGiftRequested();
    void OnGiftClaimRequested();
    void OnGiftMissRequested();
    void OnGiftOfGoldAdWatched();
    void ProgressToNextGift();

    GiftConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    int _lastClaimedStageId = -1;
    int _openedGiftsAmount = 0;
    int _currentStageId = 0;
};

}  // namespace wirecity
