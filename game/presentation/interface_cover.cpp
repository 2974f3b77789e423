/*
 * Collects the rectangles of a canvas's enabled, sufficiently opaque graphics as fractions of its
 * size.
 */
#include "game/presentation/interface_cover.h"

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace wirecity {

namespace {
constexpr float kOpaque = 0.5f;
}

std::vector<ViewRect> InterfaceCover(const engine::Canvas& canvas) {
    std::vector<ViewRect> covered;
    const engine::Vec2 size = canvas.size();
    // The size is the divisor below, so a canvas without area yields an empty list.
    if (size.x <= 0.0f || size.y <= 0.0f) return covered;
    for (const engine::Graphic* graphic : canvas.node().GetComponentsInChildren<engine::Graphic>()) {
        if (!graphic->enabled()) continue;
        // The alpha from the groups above counts too, so a solid widget in a faded group is
        // skipped.
        if (graphic->DrawnColor(engine::CanvasGroup::Above(graphic->node()).alpha).w < kOpaque) continue;
        const engine::UiRect r = graphic->rectTransform().WorldRect();
        if (r.max.x <= r.min.x || r.max.y <= r.min.y) continue;
        covered.push_back({r.min / size, r.max / size});
    }
    return covered;
}

}  // namespace wirecity
