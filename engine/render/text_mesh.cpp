/*
 * Turns a string into a mesh of textured quads, one for each glyph the font lays out. Awake
 * settles and prepares the font; DrawMesh then goes through BuildMesh, which compares text, font,
 * style and atlas height with the _built values and rebuilds only on a difference. Those values
 * are stored at the end of a full build.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/render/font.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh);

void TextMesh::Awake() {
    // A font that does not load stops the load like any content, rather than leaving a blank text.
    if (!font) font = &scene().resources().Load<Font>(Font::kDefaultPath);
    font->Prepare(scene().resources());
}

// Text that yields no quads, such as an empty string, gives nullptr, so there is nothing to draw.
const Mesh* TextMesh::DrawMesh() {
    const Mesh& m = BuildMesh();
    return m.indices.empty() ? nullptr : &m;
}

const Mesh& TextMesh::BuildMesh() {
    const uint64_t atlasHeight = font ? uint64_t(font->atlasHeight()) : 0;
    if (text == _builtText && font == _builtFont && characterSize == _builtSize && color == _builtColor &&
        alignment == _builtAlignment && lineSpacing == _builtLineSpacing && letterSpacing == _builtLetterSpacing &&
        atlasHeight == _builtAtlasHeight) {
        return _mesh;
    }
    // Cleared before the font is checked, so old text does not stay visible once the font is gone.
    // The early return below leaves the _built values alone, so a later call tries again when the
    // font is ready.
    _mesh.Clear();
    _mesh.MarkChanged();
    if (!font || !font->prepared()) return _mesh;

    TextStyle style;
    style.fontSize = characterSize;
    style.alignment = alignment;
    // The layout box has no size, so lines must not wrap to its width.
    style.wrap = false;
    style.lineSpacing = lineSpacing;
    style.letterSpacing = letterSpacing;
    const TextLayout layout = font->Layout(text, Vec2(0.0f), style);

    _mesh.BeginSubMesh();
    // Faces -z, the side the text is read from.
    const Vec3 normal(0, 0, -1);
    for (const PlacedGlyph& g : layout.glyphs) {
        const Vec2 lo = g.quad.min, hi = g.quad.max;
        // Each glyph adds four vertices, so the second one has base 4 and the triangles 4, 5, 6
        // and 4, 6, 7. The corners run top left, top right, bottom right, bottom left.
        const auto base = uint32_t(_mesh.vertices.size());
        // Atlas rows run top down: uvMin is the glyph's top left corner.
        _mesh.vertices.push_back({{lo.x, hi.y, 0}, normal, {g.uvMin.x, g.uvMin.y}, color});
        _mesh.vertices.push_back({{hi.x, hi.y, 0}, normal, {g.uvMax.x, g.uvMin.y}, color});
        _mesh.vertices.push_back({{hi.x, lo.y, 0}, normal, {g.uvMax.x, g.uvMax.y}, color});
        _mesh.vertices.push_back({{lo.x, lo.y, 0}, normal, {g.uvMin.x, g.uvMax.y}, color});
        _mesh.indices.insert(_mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    _mesh.EndSubMesh();
    _mesh.MarkChanged();

    _builtText = text;
    _builtFont = font;
    _builtSize = characterSize;
    _builtColor = color;
    _builtAlignment = alignment;
    _builtLineSpacing = lineSpacing;
    _builtLetterSpacing = letterSpacing;
    // Layout may grow the atlas, which moves every glyph's texture coordinates.
    _builtAtlasHeight = uint64_t(font->atlasHeight());
    return _mesh;
}

}  // namespace engine
