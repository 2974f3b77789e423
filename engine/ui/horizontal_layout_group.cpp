/*
 * Places a node's children in a row inside its padded rectangle. Enabling registers the group with
 * UiSystem, and Canvas::RebuildLayout then calls Apply on the groups whose nearest canvas it is.
 * Apply collects the children, stops if Unchanged finds the inputs of the last placement, and
 * otherwise writes new anchors, sizes and positions and records them for the next comparison.
 */
#include "engine/ui/horizontal_layout_group.h"

#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup);

void HorizontalLayoutGroup::OnEnable() { scene().System<UiSystem>().AddLayoutGroup(*this); }
void HorizontalLayoutGroup::OnDisable() { scene().System<UiSystem>().RemoveLayoutGroup(*this); }
void HorizontalLayoutGroup::OnDestroy() {
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->RemoveLayoutGroup(*this);
}

const Canvas* HorizontalLayoutGroup::nearestCanvas() const {
    // The walk up the tree is repeated only when the scene's structure stamp differs from the
    // remembered one; finding no canvas is remembered as well.
    if (_canvasStamp != scene().structureStamp()) {
        _canvas = nullptr;
        for (const Node* n = &node(); n && !_canvas; n = n->parent()) _canvas = n->GetComponent<Canvas>();
        _canvasStamp = scene().structureStamp();
    }
    return _canvas;
}

bool HorizontalLayoutGroup::Unchanged(const Vec2& areaMin, const Vec2& areaSize) const {
    if (!_applied || areaMin != _appliedAreaMin || areaSize != _appliedAreaSize) return false;
    if (spacing != _appliedSpacing || childAlignment != _appliedAlignment) return false;
    if (padding.left != _appliedPadding.left || padding.right != _appliedPadding.right ||
        padding.top != _appliedPadding.top || padding.bottom != _appliedPadding.bottom) {
        return false;
    }
    if (_children.size() != _placed.size()) return false;
    // Compared by position in the list, so reordered children count as a change, as does a child
    // moved by other code since the last placement.
    for (size_t i = 0; i < _children.size(); ++i) {
        const RectTransform& child = *_children[i];
        const Placed& was = _placed[i];
        if (&child != was.rect || child.anchorMin != was.anchorMin || child.anchorMax != was.anchorMax ||
            child.pivot != was.pivot || child.sizeDelta != was.sizeDelta ||
            child.anchoredPosition != was.anchoredPosition) {
            return false;
        }
    }
    return true;
}

void HorizontalLayoutGroup::Apply() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*>& children = _children;
    children.clear();
    for (const auto& child : node().children()) {
        if (!child->activeSelf() || child->isDestroyPending()) continue;
        if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
    }
    // Also keeps size() - 1 below from wrapping around at zero.
    if (children.empty()) return;

    const UiRect area = own->rect();
    // The placement depends only on what Unchanged compares, so the same inputs place the same.
    if (Unchanged(area.min, area.size())) return;
    const Vec2 contentMin = area.min + Vec2(padding.left, padding.bottom);
    const Vec2 contentSize = area.size() - Vec2(padding.left + padding.right, padding.bottom + padding.top);
    float total = spacing * float(children.size() - 1);
    for (const RectTransform* child : children) total += child->Width();

    const Vec2 fraction = AlignmentFraction(childAlignment);
    // Positions are relative to the parent's bottom left, where the children are anchored.
    float x = contentMin.x - area.min.x + (contentSize.x - total) * fraction.x;
    // With a width of 400, side paddings of 10, spacing 20, two children 100 wide and fraction.x
    // 0.5, the content is 380 and the total 220, so x starts at 10 + 160 * 0.5 = 90 and the second
    // child at 210. A pivot.x of 0.5 puts the first anchoredPosition.x at 140.
    for (RectTransform* child : children) {
        const Vec2 size = child->rect().size();
        const float y = contentMin.y - area.min.y + (contentSize.y - size.y) * fraction.y;
        child->anchorMin = Vec2(0.0f);
        child->anchorMax = Vec2(0.0f);
        child->sizeDelta = size;
        child->anchoredPosition = Vec2(x, y) + child->pivot * size;
        x += size.x + spacing;
    }
    // Recorded after placing, so the next call compares the children with what this one wrote.
    _placed.clear();
    for (RectTransform* child : children) {
        _placed.push_back({child, child->anchorMin, child->anchorMax, child->pivot, child->sizeDelta, child->anchoredPosition});
    }
    _applied = true;
    _appliedAreaMin = area.min;
    _appliedAreaSize = area.size();
    _appliedSpacing = spacing;
    _appliedPadding = padding;
    _appliedAlignment = childAlignment;
}

}  // namespace engine
