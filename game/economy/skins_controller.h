#pragma once
#include "engine/scene/component.h"
#include "game/economy/skin_config.h"
#include "game/economy/skin_types.h"
#include "game/flow/events/event.h"

namespace wirecity {

// Which skins are owned and selected, what the next one costs, and when a skin is applied.
class SkinsController final : public engine::Component {
public:
    static inline Event<int, SkinType> SkinCostChanged{"SkinsController.SkinCostChanged"};
    static inline Event<int, SkinType> RequestPayment{"SkinsController.RequestPayment"};
    static inline Event<int, SkinConfig*> SkinUnlocked{"SkinsController.SkinUnlocked"};
    static inline Event<int, SkinConfig*> SkinChanged{"SkinsController.SkinChanged"};
    static inline Event<int, SkinConfig*> RequestSkinApply{"SkinsController.RequestSkinApply"};
};

}  // namespace wirecity
