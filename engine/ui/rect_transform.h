#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle in interface units, y up.
struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Places a widget inside its parent's rectangle. The anchors mark fractions of the parent's
// rectangle; the widget's size is the anchors' span plus sizeDelta, and its pivot sits at the
// pivot's fraction of the anchors' span moved by anchoredPosition. The node's local position is
// added on top and its local scale scales about the pivot, so node animations move widgets.
// Rotation is not applied: interface rectangles stay axis-aligned.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};

    void Reflect(FieldVisitor& v) override {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    // The rectangle in its own units, the pivot at the origin.
    UiRect rect() const;
    float Width() const { return rect().size().x; }
    float Height() const { return rect().size().y; }
    // Sizes along one axis keeping the anchors.
    void SetWidth(float width);
    void SetHeight(float height);
    void SetSize(Vec2 size);
    // Stretches over the whole parent.
    void StretchToParent();

    // The rectangle in canvas units (the canvas's bottom left is the origin), after the
    // parents' positions and scales.
    UiRect WorldRect() const;
    // Canvas units per own unit along each axis.
    Vec2 WorldScale() const;

    RectTransform* parentRect() const;
    // The canvas at the top of the widget's tree, or nullptr.
    Canvas* canvas() const;

    // While one lives, rectangles are computed once per widget and reused: for passes that
    // read the whole interface and change none of it (drawing, hit tests). Nests.
    class CachedScope {
    public:
        CachedScope();
        ~CachedScope();
        CachedScope(const CachedScope&) = delete;
        CachedScope& operator=(const CachedScope&) = delete;
    };

private:
    struct Placement {
        Vec2 origin;  // where the pivot lands, in canvas units
        Vec2 scale;   // canvas units per own unit
    };
    Placement WorldPlacement() const;
    Placement ComputeWorldPlacement() const;
    UiRect ComputeRect() const;
    Vec2 ParentSize() const;

    // What the current cached scope has computed; valid while the stamps match its epoch.
    mutable UiRect _cachedRect;
    mutable Placement _cachedPlacement{};
    mutable unsigned _rectEpoch = 0;
    mutable unsigned _placementEpoch = 0;
    static inline unsigned _scopeDepth = 0;
    static inline unsigned _epoch = 0;
};

}  // namespace engine
