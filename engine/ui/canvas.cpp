#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/screen.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas);

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) node().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { scene().System<UiSystem>().AddCanvas(*this); }
void Canvas::OnDisable() { scene().System<UiSystem>().RemoveCanvas(*this); }
void Canvas::OnDestroy() {
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::Update(float) { scene().System<UiSystem>().Process(); }

void Canvas::LateUpdate(float) { RebuildLayout(); }

float Canvas::scaleFactor() const {
    const float widthRatio = float(Screen::width) / std::max(referenceResolution.x, 1.0f);
    const float heightRatio = float(Screen::height) / std::max(referenceResolution.y, 1.0f);
    switch (scaleMode) {
        case CanvasScaleMode::Shrink: return std::min(widthRatio, heightRatio);
        case CanvasScaleMode::Expand: return std::max(widthRatio, heightRatio);
        case CanvasScaleMode::MatchWidthOrHeight: {
            // Blending in log space keeps the result between the two ratios for any window.
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(std::lerp(std::log2(widthRatio), std::log2(heightRatio), t));
        }
    }
    return 1.0f;
}

Vec2 Canvas::size() const { return Vec2(float(Screen::width), float(Screen::height)) / scaleFactor(); }

void Canvas::RebuildLayout() {
    // The groups register themselves as they are enabled, so this walks no tree; a group
    // belongs to its nearest canvas, and places its children again only when they changed.
    for (HorizontalLayoutGroup* group : scene().System<UiSystem>().layoutGroups()) {
        if (group->isActiveAndEnabled() && group->nearestCanvas() == this) group->Apply();
    }
}

}  // namespace engine
