/*
 * Resolves anchored rectangles through the node tree into canvas units. A rectangle needs its
 * parent's size, and a world placement needs the parent's rectangle and placement, so queries
 * recurse up to the topmost RectTransform. Inside a CachedScope both results are kept per widget
 * and stamped with the current epoch; outside one they are computed on each call.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform);

// Looks at the direct parent alone: a node without a RectTransform in between ends the chain, and
// the widget below it counts as a top one.
RectTransform* RectTransform::parentRect() const {
    Node* parent = node().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    const RectTransform* top = this;
    while (RectTransform* up = top->parentRect()) top = up;
    return top->GetComponent<Canvas>();
}

Vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = parentRect();
    return parent ? parent->rect().size() : Vec2(0.0f);
}

// Nested scopes keep the outer epoch and so reuse its results. Epoch 0 is skipped on wraparound
// because widgets start with stamp 0 and would seem to hold a computed rectangle.
RectTransform::CachedScope::CachedScope() {
    // A fresh epoch per outermost scope: nothing computed before it is trusted.
    if (_scopeDepth++ == 0 && ++_epoch == 0) _epoch = 1;
}

RectTransform::CachedScope::~CachedScope() { --_scopeDepth; }

UiRect RectTransform::rect() const {
    if (_scopeDepth == 0) return ComputeRect();
    if (_rectEpoch != _epoch) {
        _cachedRect = ComputeRect();
        _rectEpoch = _epoch;
    }
    return _cachedRect;
}

UiRect RectTransform::ComputeRect() const {
    Vec2 size;
    // A canvas sets the size only on a top widget; below another RectTransform the anchors and
    // sizeDelta decide.
    const Canvas* own = parentRect() ? nullptr : GetComponent<Canvas>();
    if (own) size = own->size();
    else size = (anchorMax - anchorMin) * ParentSize() + sizeDelta;
    // Size 100 by 40 with pivot (0.5, 0) spans (-50, 0) to (50, 40).
    return {-pivot * size, (Vec2(1.0f) - pivot) * size};
}

// Solves ComputeRect for sizeDelta with the parent's present size: anchors 0.25 to 0.75 in a 400
// wide parent span 200, so width 150 stores -50. If the parent is resized later, the width follows
// its anchors again.
void RectTransform::SetWidth(float width) { sizeDelta.x = width - (anchorMax.x - anchorMin.x) * ParentSize().x; }
void RectTransform::SetHeight(float height) { sizeDelta.y = height - (anchorMax.y - anchorMin.y) * ParentSize().y; }
void RectTransform::SetSize(Vec2 size) {
    SetWidth(size.x);
    SetHeight(size.y);
}

void RectTransform::StretchToParent() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    anchoredPosition = Vec2(0.0f);
    sizeDelta = Vec2(0.0f);
}

RectTransform::Placement RectTransform::WorldPlacement() const {
    if (_scopeDepth == 0) return ComputeWorldPlacement();
    if (_placementEpoch != _epoch) {
        _cachedPlacement = ComputeWorldPlacement();
        _placementEpoch = _epoch;
    }
    return _cachedPlacement;
}

RectTransform::Placement RectTransform::ComputeWorldPlacement() const {
    const Vec2 localScale(node().localScale());
    const Vec2 offset(node().localPosition());
    const RectTransform* parent = parentRect();
    if (!parent) {
        // With the pivot at size * pivot the canvas's bottom left lands on (0, 0) whatever the
        // pivot is. The node's own position and scale are left out.
        if (const Canvas* own = GetComponent<Canvas>()) return {own->size() * pivot, Vec2(1.0f)};
        return {anchoredPosition + offset, localScale};
    }
    const UiRect p = parent->rect();
    const Vec2 anchorLow = p.min + p.size() * anchorMin;
    const Vec2 anchorHigh = p.min + p.size() * anchorMax;
    // Measured from the parent's pivot, as p is: in a 400 wide parent with pivot 0.5, both anchors
    // at 1 and anchoredPosition -20, x is 200 - 20 = 180.
    const Vec2 local = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition + offset;
    const Placement up = parent->WorldPlacement();
    // The widget's own scale does not touch its offset, so scaling leaves the pivot where it is.
    return {up.origin + local * up.scale, up.scale * localScale};
}

UiRect RectTransform::WorldRect() const {
    const Placement at = WorldPlacement();
    const UiRect r = rect();
    UiRect world{at.origin + r.min * at.scale, at.origin + r.max * at.scale};
    // A negative scale mirrors; the rectangle stays ordered.
    return {glm::min(world.min, world.max), glm::max(world.min, world.max)};
}

Vec2 RectTransform::WorldScale() const { return WorldPlacement().scale; }

}  // namespace engine
