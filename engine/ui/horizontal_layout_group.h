#pragma once
#include "engine/core/alignment.h"
#include "engine/scene/component.h"

namespace engine {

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

    void Apply();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
