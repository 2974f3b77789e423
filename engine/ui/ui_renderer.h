#pragma once

#include "engine/ui/ui_mesh.h"

namespace engine {

class UiSystem;

// Turns a scene's canvases into interface triangles; the RenderPipeline draws them after the
// cameras, so the interface shares the scene's GL context, shaders and textures.
class UiRenderer {
public:
    // The triangles of every canvas, in drawing order: canvases by sort order, each tree depth
    // first, a node's graphics before its children. Fully transparent groups are skipped.
    // Works headless, so tests read what would be drawn.
    static void BuildMesh(const UiSystem& ui, UiMesh& mesh);
};

}  // namespace engine
