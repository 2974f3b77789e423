#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "game/economy/skin_config.h"
#include "game/economy/skin_types.h"
#include "game/flow/events/event.h"

namespace engine {
class KeyValueStore;
}

namespace wirecity {

class SegmentView;
class SkinsConfig;

// Which skins are owned and selected, what the next one costs, and when a skin is applied.
// The owned skins of a kind are always the first (owned count) entries of its unlock order.
class SkinsController final : public engine::Component {
public:
    static inline Event<int, SkinType> SkinCostChanged{"SkinsController.SkinCostChanged"};
    static inline Event<int, SkinType> RequestPayment{"SkinsController.RequestPayment"};
    static inline Event<int, SkinConfig*> SkinUnlocked{"SkinsController.SkinUnlocked"};
    static inline Event<int, SkinConfig*> SkinChanged{"SkinsController.SkinChanged"};
    static inline Event<int, SkinConfig*> RequestSkinApply{"SkinsController.RequestSkinApply"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Handlers of the skin screens' and the debug panel's requests.
    void OnSkinPurchaseRequested(SkinType skinType);
    void OnSkinSelectRequested(int skinId, SkinType skinType);
    void OnDebugSkinsRequested();

    int GetCurrectCableSkinPrice() const { return PriceOf(_cable); }
    int GetCurrectPowerBoxSkinPrice() const { return PriceOf(_powerBox); }
    int currentCableSkinId() const { return _cable.currentId; }
    int currentPowerBoxSkinId() const { return _powerBox.currentId; }
    int unlockedCableSkinsAmount() const { return _cable.unlockedAmount; }
    int unlockedPowerBoxSkinsAmount() const { return _powerBox.unlockedAmount; }

private:
    // One kind of piece: its catalogue lists, its saved keys and what is current.
    struct Kind {
        SkinType type = SkinType::None;
        const std::vector<SkinConfig*>* skins = nullptr;
        const std::vector<int>* unlockOrder = nullptr;
        const std::vector<int>* prices = nullptr;
        const char* selectedKey = "";
        const char* unlockedKey = "";
        int currentId = 0;
        SkinConfig* current = nullptr;
        int unlockedAmount = 1;
        bool warnedLockedSelection = false;
    };

    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    Kind* KindOf(SkinType type);
    void Refresh(Kind& kind);
    void UnlockNext(Kind& kind);
    void Select(Kind& kind, int skinId);
    SkinConfig* FindSkin(const Kind& kind, int skinId) const;
    static int PriceOf(const Kind& kind);

    SkinsConfig* _config = nullptr;
    engine::KeyValueStore* _store = nullptr;
    Kind _cable;
    Kind _powerBox;
};

}  // namespace wirecity
