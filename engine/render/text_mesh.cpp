#include "engine/render/text_mesh.h"

#include "engine/render/sdf_font.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh);

SdfFont* TextMesh::GetFont() {
    if (_fontPath != font || !_font) {
        _fontPath = font;
        _font = SdfFont::Get(scene().resources().root() / font);
    }
    return _font;
}

const Mesh* TextMesh::DrawMesh() {
    const Mesh& m = BuildMesh();
    return m.indices.empty() ? nullptr : &m;
}

const Mesh& TextMesh::BuildMesh() {
    if (text == _builtText && font == _builtFont && characterSize == _builtSize && color == _builtColor &&
        anchor == _builtAnchor && lineSpacing == _builtLineSpacing && letterSpacing == _builtLetterSpacing) {
        return _mesh;
    }
    _builtText = text;
    _builtFont = font;
    _builtSize = characterSize;
    _builtColor = color;
    _builtAnchor = anchor;
    _builtLineSpacing = lineSpacing;
    _builtLetterSpacing = letterSpacing;
    _mesh.Clear();
    SdfFont* f = GetFont();
    if (!f) return _mesh;

    // Lay out in ems, lines from y = 0 downwards, then place by the anchor.
    struct Line { size_t firstVertex; float width; };
    std::vector<Line> lines;
    _mesh.BeginSubMesh();
    const std::vector<uint32_t> codepoints = DecodeUtf8(text);
    float penX = 0.0f, penY = 0.0f;
    uint32_t previous = 0;
    lines.push_back({0, 0.0f});
    const Vec3 normal(0, 0, -1);
    for (uint32_t cp : codepoints) {
        if (cp == '\n') {
            lines.back().width = penX;
            penX = 0.0f;
            penY -= f->lineHeight() * lineSpacing;
            previous = 0;
            lines.push_back({_mesh.vertices.size(), 0.0f});
            continue;
        }
        if (previous) penX += f->Kerning(previous, cp);
        const SdfFont::Glyph& g = f->GetGlyph(cp);
        if (g.valid) {
            const Vec2 lo = Vec2(penX, penY) + g.offset, hi = lo + g.size;
            const uint32_t base = uint32_t(_mesh.vertices.size());
            _mesh.vertices.push_back({{lo.x, hi.y, 0}, normal, {g.uvMin.x, g.uvMin.y}, color});
            _mesh.vertices.push_back({{hi.x, hi.y, 0}, normal, {g.uvMax.x, g.uvMin.y}, color});
            _mesh.vertices.push_back({{hi.x, lo.y, 0}, normal, {g.uvMax.x, g.uvMax.y}, color});
            _mesh.vertices.push_back({{lo.x, lo.y, 0}, normal, {g.uvMin.x, g.uvMax.y}, color});
            _mesh.indices.insert(_mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        penX += g.advance + letterSpacing;
        previous = cp;
    }
    lines.back().width = penX;
    _mesh.EndSubMesh();

    const int column = int(anchor) % 3, row = int(anchor) / 3;
    const float top = f->ascent();
    const float bottom = penY + f->descent();
    float shiftY = 0.0f;
    if (row == 0) shiftY = -top;
    else if (row == 1) shiftY = -(top + bottom) * 0.5f;
    else shiftY = -bottom;
    for (size_t l = 0; l < lines.size(); ++l) {
        const size_t end = l + 1 < lines.size() ? lines[l + 1].firstVertex : _mesh.vertices.size();
        const float shiftX = column == 0 ? 0.0f : column == 1 ? -lines[l].width * 0.5f : -lines[l].width;
        for (size_t i = lines[l].firstVertex; i < end; ++i) {
            Vec3& p = _mesh.vertices[i].position;
            p = Vec3((p.x + shiftX) * characterSize, (p.y + shiftY) * characterSize, 0.0f);
        }
    }
    _mesh.MarkChanged();
    return _mesh;
}

}  // namespace engine
