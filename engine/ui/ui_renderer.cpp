/*
 * Walks each canvas's tree depth first and lets the graphics add their triangles to the mesh. The
 * canvas's scale factor is set before its visit, because batches record the one in force when they
 * start.
 */
#include "engine/ui/ui_renderer.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

void Visit(const Node& node, float alpha, UiMesh& mesh) {
    if (!node.activeInHierarchy() || node.isDestroyPending()) return;
    // Groups are applied in a pass of their own, so their place among the components does not
    // matter. alpha is this call's copy: 0.5 from above and 0.5 here give 0.25 for this branch,
    // while siblings keep 0.5.
    for (const auto& c : node.components()) {
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled()) {
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        }
    }
    // Drops the whole branch; factors are at most 1, so no child could become visible again.
    if (alpha <= 0.001f) return;
    for (const auto& c : node.components()) {
        auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (graphic && graphic->isActiveAndEnabled() && !graphic->isDestroyPending()) graphic->Populate(mesh, alpha);
    }
    for (const auto& child : node.children()) Visit(*child, alpha, mesh);
}

}  // namespace

void UiRenderer::BuildMesh(const UiSystem& ui, UiMesh& mesh) {
    mesh.Clear();
    // Nothing moves while the mesh is built, so each rectangle is computed once, not once per
    // widget below it.
    const RectTransform::CachedScope cached;
    for (const Canvas* canvas : ui.CanvasesInDrawOrder()) {
        mesh.SetScaleFactor(canvas->scaleFactor());
        Visit(canvas->node(), 1.0f, mesh);
    }
}

}  // namespace engine
