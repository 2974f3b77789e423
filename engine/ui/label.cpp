/*
 * Lays out a text in its rectangle and turns the placed glyphs into quads. Awake settles and
 * prepares the font, Layout keeps its last result and rebuilds it when an input differs, and
 * Populate carries the glyph boxes into canvas units. The cache is written from const methods, so
 * a reference returned by Layout shows new contents after a later rebuild.
 */
#include "engine/ui/label.h"

#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Label);

void Label::Awake() {
    Graphic::Awake();
    // A font that does not load stops the load like any content, rather than leaving a blank text.
    if (!font) font = &scene().resources().Load<Font>(Font::kDefaultPath);
    font->Prepare(scene().resources());
}

const TextLayout& Label::Layout() const {
    static const TextLayout kEmpty;
    if (!font || !font->prepared()) return kEmpty;
    const Vec2 box = rectTransform().rect().size();
    const TextStyle style{fontSize, alignment, wrap, lineSpacing};
    // A fresh cache holds a null font while font is set here, so the first call cannot match and
    // lays the text out.
    const bool same = _cache.font == font && _cache.text == text && _cache.box == box &&
                      _cache.style.fontSize == style.fontSize && _cache.style.alignment == style.alignment &&
                      _cache.style.wrap == style.wrap && _cache.style.lineSpacing == style.lineSpacing &&
                      _cache.atlasHeight == font->atlasHeight();
    if (!same) {
        _cache.layout = font->Layout(text, box, style);
        _cache.text = text;
        _cache.box = box;
        _cache.style = style;
        _cache.font = font;
        // A 3D text may grow the shared atlas later, which moves every glyph's coordinates.
        _cache.atlasHeight = font->atlasHeight();
    }
    return _cache.layout;
}

void Label::Populate(UiMesh& mesh, float alpha) const {
    if (text.empty()) return;
    const TextLayout& layout = Layout();
    const UiRect world = rectTransform().WorldRect();
    const Vec2 scale = rectTransform().WorldScale();
    const Vec4 drawn = DrawnColor(alpha);
    const UiTexture texture{UiTexture::Kind::Font, {}, font};
    for (const PlacedGlyph& glyph : layout.glyphs) {
        // Glyph boxes are measured from the rectangle's bottom left: an edge at 10 with scale 2
        // and world.min at 100 lands at 120.
        const UiRect quad{world.min + glyph.quad.min * scale, world.min + glyph.quad.max * scale};
        mesh.AddQuad(texture, quad, glyph.uvMin, glyph.uvMax, drawn, quad, 0.0f, true);
    }
}

}  // namespace engine
