/*
 * Works out how the groups on a node and its ancestors combine. Groups enter a shared list when
 * constructed and leave it when destroyed, and Above scans that list instead of looking up
 * components on each ancestor.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup);

CanvasGroup::CanvasGroup() { All().push_back(this); }

CanvasGroup::~CanvasGroup() { std::erase(All(), this); }

// Never freed, so a group that outlives the statics at exit still finds it.
std::vector<const CanvasGroup*>& CanvasGroup::All() {
    static auto* all = new std::vector<const CanvasGroup*>;
    return *all;
}

CanvasGroup::Effect CanvasGroup::Above(const Node& node) {
    constexpr int kMostAncestors = 64;
    const Node* chain[kMostAncestors];
    int depth = 0;
    const Node* n = &node;
    for (; n && depth < kMostAncestors; n = n->parent()) chain[depth++] = n;
    // True only when the walk filled the array with ancestors still to come. Up to 64 nodes, the
    // node itself included, are searched in the array; a deeper tree walks the parents again for
    // each group.
    const bool deeper = n != nullptr;
    const auto standsAbove = [&](const Node* holder) {
        if (!deeper) return std::find(chain, chain + depth, holder) != chain + depth;
        for (const Node* up = &node; up; up = up->parent()) {
            if (up == holder) return true;
        }
        return false;
    };
    Effect effect;
    for (const CanvasGroup* group : All()) {
        if (!group->enabled() || group->isDestroyPending() || !standsAbove(&group->node())) continue;
        effect.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        effect.interactable = effect.interactable && group->interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
    }
    return effect;
}

}  // namespace engine
