#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class UiMesh;

// Something the interface draws inside its node's rectangle. A graphic with raycastTarget
// catches touches over its rectangle, so whatever lies beneath never receives them.
class Graphic : public Component {
public:
    Color color{};
    bool raycastTarget = true;

    void Reflect(FieldVisitor& v) override {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    void Awake() override;
    RectTransform& rectTransform() const { return *_rect; }

    // Appends the graphic's quads; alpha is the opacity of the groups above it.
    virtual void Populate(UiMesh& mesh, float alpha) const = 0;

    // A button's tint, multiplied into the colour when drawn.
    void SetTint(const Color& tint) { _tint = tint; }
    const Color& tint() const { return _tint; }
    Vec4 DrawnColor(float alpha) const;

private:
    RectTransform* _rect = nullptr;
    Color _tint{};
};

}  // namespace engine
