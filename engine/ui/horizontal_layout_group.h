#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/alignment.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;
class RectTransform;

struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;

    void Reflect(FieldVisitor& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

// Places the active children side by side, left to right, each at its own size, spacing apart,
// the row aligned inside the padded rectangle. The children's anchors and positions are the
// layout's to set; their sizes stay theirs.
class HorizontalLayoutGroup final : public Component {
public:
    float spacing = 0.0f;
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;

    void Reflect(FieldVisitor& v) override {
        v("spacing", spacing);
        v("padding", padding);
        v("childAlignment", childAlignment);
    }

    // Places the children again, unless nothing the placement depends on changed since the
    // last time: the group's rectangle and fields, which children are active, and their
    // anchors, sizes, pivots and positions.
    void Apply();
    // The nearest canvas above, or nullptr; found again only when the scene's tree changes.
    const Canvas* nearestCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Placed {
        RectTransform* rect;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    };
    bool Unchanged(const Vec2& areaMin, const Vec2& areaSize) const;

    std::vector<RectTransform*> _children;  // kept to reuse its storage
    std::vector<Placed> _placed;            // what the last placement left
    bool _applied = false;
    Vec2 _appliedAreaMin{0.0f}, _appliedAreaSize{0.0f};
    float _appliedSpacing = 0.0f;
    Padding _appliedPadding;
    Alignment _appliedAlignment = Alignment::UpperLeft;
    mutable const Canvas* _canvas = nullptr;
    mutable uint64_t _canvasStamp = ~uint64_t(0);
};

}  // namespace engine
