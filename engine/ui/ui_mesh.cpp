/*
 * Appends quads as two triangles of six vertices and groups them into batches. A quad joins the
 * last batch only if texture and scale factor match; earlier batches are not reopened, which would
 * break the drawing order.
 */
#include "engine/ui/ui_mesh.h"

namespace engine {

void UiMesh::AddQuad(const UiTexture& texture, const UiRect& quad, Vec2 uvMin, Vec2 uvMax, const Vec4& color,
                     const UiRect& shape, float cornerRadius, bool glyph) {
    if (_batches.empty() || !(_batches.back().texture == texture) || _batches.back().scaleFactor != _scaleFactor) {
        _batches.push_back({texture, _vertices.size(), 0, _scaleFactor});
    }
    const Vec2 center = shape.center();
    const Vec4 shapeInfo(glyph ? 1.0f : 0.0f, cornerRadius, shape.size() * 0.5f);
    // The local position refers to the whole shape: a 200 wide shape cut to its left quarter gets
    // x from -100 to -50.
    auto vertex = [&](Vec2 p, Vec2 uv) { _vertices.push_back({p, uv, color, shapeInfo, p - center}); };
    const Vec2 a = quad.min, b{quad.max.x, quad.min.y}, c = quad.max, d{quad.min.x, quad.max.y};
    const Vec2 ua{uvMin.x, uvMax.y}, ub = uvMax, uc{uvMax.x, uvMin.y}, ud = uvMin;
    // uv (0, 0) is the top left of a picture, as image files store it.
    vertex(a, ua); vertex(b, ub); vertex(c, uc);
    vertex(a, ua); vertex(c, uc); vertex(d, ud);
    _batches.back().vertexCount += 6;
}

}  // namespace engine
