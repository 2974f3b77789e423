#pragma once
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Node;

// Opacity, interactivity and touch blocking for a whole panel and everything below it.
class CanvasGroup final : public Component {
public:
    CanvasGroup();
    ~CanvasGroup() override;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void Reflect(FieldVisitor& v) override {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }

    // What the groups from node up to the top allow: opacities multiply, and one group that
    // refuses interaction or touches refuses them for all below it.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Above(const Node& node);

private:
    // Every group there is, so a question about a node compares a few nodes instead of casting
    // every component on the way up: widgets ask it every frame.
    static std::vector<const CanvasGroup*>& All();
};

}  // namespace engine
