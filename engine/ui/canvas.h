#pragma once
#include "engine/core/math.h"
#include "engine/data/enum_info.h"
#include "engine/scene/component.h"

namespace engine {

// How a canvas maps its reference resolution onto the window.
ENGINE_ENUM(CanvasScaleMode,
    Shrink,              // the whole reference area fits: the smaller of the two ratios
    Expand,              // the reference area covers the window: the larger ratio
    MatchWidthOrHeight,  // a blend of the width and height ratios by matchWidthOrHeight
)

// The root of an interface tree, drawn over the 3D scene. Its rectangle covers the window in
// interface units: a portrait window of the reference resolution is 1080 x 1920 units, and a
// landscape one keeps the reference height on screen so texts stay readable.
class Canvas final : public Component {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Shrink;
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height
    int sortOrder = 0;                // higher canvases draw over lower ones and take touches first

    void Reflect(FieldVisitor& v) override {
        v("referenceResolution", referenceResolution);
        v("scaleMode", scaleMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("sortOrder", sortOrder);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;

    // Window pixels per interface unit.
    float scaleFactor() const;
    // The window's size in interface units.
    Vec2 size() const;
    Vec2 ScreenToCanvas(Vec2 pixels) const { return pixels / scaleFactor(); }
    Vec2 CanvasToScreen(Vec2 units) const { return units * scaleFactor(); }

    // Lays out every layout group of the tree, parents before children.
    void RebuildLayout();
};

}  // namespace engine
