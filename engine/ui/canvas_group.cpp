#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup);

CanvasGroup::Effect CanvasGroup::Above(const Node& node) {
    Effect effect;
    for (const Node* n = &node; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled() || group->isDestroyPending()) continue;
            effect.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && group->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
        }
    }
    return effect;
}

}  // namespace engine
