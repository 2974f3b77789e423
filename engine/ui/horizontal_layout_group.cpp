#include "engine/ui/horizontal_layout_group.h"

#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup);

void HorizontalLayoutGroup::OnEnable() { scene().System<UiSystem>().AddLayoutGroup(*this); }
void HorizontalLayoutGroup::OnDisable() { scene().System<UiSystem>().RemoveLayoutGroup(*this); }
void HorizontalLayoutGroup::OnDestroy() {
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->RemoveLayoutGroup(*this);
}

void HorizontalLayoutGroup::Apply() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> children;
    for (const auto& child : node().children()) {
        if (!child->activeSelf() || child->isDestroyPending()) continue;
        if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
    }
    if (children.empty()) return;

    const UiRect area = own->rect();
    const Vec2 contentMin = area.min + Vec2(padding.left, padding.bottom);
    const Vec2 contentSize = area.size() - Vec2(padding.left + padding.right, padding.bottom + padding.top);
    float total = spacing * float(children.size() - 1);
    for (const RectTransform* child : children) total += child->Width();

    const Vec2 fraction = AlignmentFraction(childAlignment);
    // Positions are relative to the parent's bottom left, where the children are anchored.
    float x = contentMin.x - area.min.x + (contentSize.x - total) * fraction.x;
    for (RectTransform* child : children) {
        const Vec2 size = child->rect().size();
        const float y = contentMin.y - area.min.y + (contentSize.y - size.y) * fraction.y;
        child->anchorMin = Vec2(0.0f);
        child->anchorMax = Vec2(0.0f);
        child->sizeDelta = size;
        child->anchoredPosition = Vec2(x, y) + child->pivot * size;
        x += size.x + spacing;
    }
}

}  // namespace engine
