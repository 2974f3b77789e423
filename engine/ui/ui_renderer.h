#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/ui/ui_mesh.h"

namespace engine {

class Font;
class Resources;
class Scene;
class UiSystem;

// Draws a scene's canvases over the 3D picture with its own small GL 3.3 shader: pictures and
// plain colours with rounded corners, and texts from the fonts' distance-field atlases.
// Needs a current GL context for Draw; BuildMesh works headless.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // The triangles of every canvas, in drawing order: canvases by sort order, each tree depth
    // first, a node's graphics before its children. Fully transparent groups are skipped.
    static void BuildMesh(const UiSystem& ui, UiMesh& mesh);

    // Draws the scene's interface into the bound framebuffer of the given size in pixels.
    void Draw(Scene& scene, int viewportWidth, int viewportHeight);
    // Frees the GL objects; call while the context is still current.
    void ReleaseGl();

private:
    struct FontTexture {
        unsigned texture = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    bool EnsureGl();
    unsigned TextureFor(const UiTexture& texture, const Resources& resources);

    UiMesh _mesh;
    unsigned _program = 0, _vao = 0, _vbo = 0, _white = 0;
    int _viewportLocation = -1, _scaleLocation = -1;
    bool _failed = false;
    std::map<std::string, unsigned> _sprites;
    std::map<const Font*, FontTexture> _fonts;
};

}  // namespace engine
