#include "engine/render/font.h"

#include <algorithm>
#include <cstring>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_ASSET(Font);

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kMaxAtlasHeight = 4096;

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x3000; }

// A malformed sequence becomes U+FFFD and decoding goes on after it.
std::u32string CodepointsOf(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) { cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { cp = lead & 0x1F; extra = 1; }
        else if ((lead & 0xF0) == 0xE0) { cp = lead & 0x0F; extra = 2; }
        else if ((lead & 0xF8) == 0xF0) { cp = lead & 0x07; extra = 3; }
        else { out.push_back(kReplacement); ++i; continue; }
        bool ok = i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace

struct Font::Face {
    std::string bytes;
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to texels at kBaseSize
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::Font() = default;
Font::~Font() = default;

void Font::OnLoaded(const std::string&, const Resources& resources) { Prepare(resources); }

void Font::Prepare(const Resources& resources) {
    if (_face) return;
    auto face = std::make_unique<Face>();
    face->bytes = resources.ReadText(file, resourcePath().empty() ? std::string() : resources.DisplayName(resourcePath()), "/file");
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
        throw LoadError(resources.DisplayName(resourcePath()), "/file", "a TrueType font, which \"" + file + "\" is not");
    }
    face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBaseSize);
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    _face = std::move(face);
    _atlas.assign(size_t(_atlasWidth) * size_t(_atlasHeight), 0);
    ++_atlasVersion;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return _face && stbtt_FindGlyphIndex(&_face->info, int(codepoint)) != 0;
}

float Font::LineHeight(float fontSize) const {
    if (!_face) return fontSize;
    return float(_face->ascent - _face->descent + _face->lineGap) * _face->scale * fontSize / kBaseSize;
}

float Font::Kerning(char32_t a, char32_t b) const {
    return float(stbtt_GetCodepointKernAdvance(&_face->info, int(a), int(b))) * _face->scale;
}

bool Font::Pack(int w, int h, int& x, int& y) {
    if (w > _atlasWidth) return false;
    if (_shelfX + w > _atlasWidth) {
        _shelfY += _shelfHeight + 1;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    while (_shelfY + h > _atlasHeight) {
        if (_atlasHeight * 2 > kMaxAtlasHeight) return false;
        // Rows keep their place, so the glyphs already placed keep their texels.
        _atlasHeight *= 2;
        _atlas.resize(size_t(_atlasWidth) * size_t(_atlasHeight), 0);
        for (auto& [cp, glyph] : _glyphs) {
            glyph.uvMin.y *= 0.5f;
            glyph.uvMax.y *= 0.5f;
        }
    }
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

const Font::Glyph& Font::GlyphOf(char32_t codepoint) {
    auto found = _glyphs.find(codepoint);
    if (found != _glyphs.end()) return found->second;

    Glyph glyph;
    int index = stbtt_FindGlyphIndex(&_face->info, int(codepoint));
    if (index == 0 && !IsSpace(codepoint) && codepoint != kReplacement) {
        // A character the font lacks shows as the replacement mark.
        const Glyph replacement = GlyphOf(kReplacement);
        return _glyphs.emplace(codepoint, replacement).first->second;
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_face->info, index, &advance, &bearing);
    glyph.advance = float(advance) * _face->scale;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = IsSpace(codepoint) ? nullptr
        : stbtt_GetGlyphSDF(&_face->info, _face->scale, index, kPadding, 128, 128.0f / float(kPadding), &w, &h, &xoff, &yoff);
    if (sdf) {
        int x = 0, y = 0;
        if (Pack(w, h, x, y)) {
            for (int row = 0; row < h; ++row) {
                std::memcpy(&_atlas[size_t(y + row) * size_t(_atlasWidth) + size_t(x)], sdf + size_t(row) * size_t(w), size_t(w));
            }
            glyph.offset = Vec2(float(xoff), float(yoff));
            glyph.size = Vec2(float(w), float(h));
            glyph.uvMin = Vec2(float(x) / float(_atlasWidth), float(y) / float(_atlasHeight));
            glyph.uvMax = Vec2(float(x + w) / float(_atlasWidth), float(y + h) / float(_atlasHeight));
            glyph.visible = true;
            ++_atlasVersion;
        } else if (!_atlasFullReported) {
            _atlasFullReported = true;
            Log::Warning("Font " + resourcePath() + ": the glyph atlas is full; further new characters are not drawn");
        }
        stbtt_FreeSDF(sdf, nullptr);
    }
    return _glyphs.emplace(codepoint, glyph).first->second;
}

TextLayout Font::Layout(std::string_view text, Vec2 box, const TextStyle& style) {
    TextLayout layout;
    if (!_face || style.fontSize <= 0.0f) return layout;
    const int atlasHeightBefore = _atlasHeight;
    const std::u32string chars = CodepointsOf(text);
    const float k = style.fontSize / kBaseSize;
    const float spacing = style.letterSpacing * style.fontSize;
    auto advanceOf = [&](char32_t c) { return GlyphOf(c).advance * k; };

    // Lines as [begin, end) ranges of chars, broken at line feeds and, when wrapping, at spaces.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t paragraph = 0;
    while (paragraph <= chars.size()) {
        size_t end = chars.find(U'\n', paragraph);
        if (end == std::u32string::npos) end = chars.size();
        size_t lineStart = paragraph;
        if (style.wrap && box.x > 0.0f) {
            size_t lastSpace = std::u32string::npos;
            float width = 0.0f;
            for (size_t i = paragraph; i < end;) {
                const char32_t c = chars[i];
                const float a = advanceOf(c);
                if (IsSpace(c)) lastSpace = i;
                if (!IsSpace(c) && i > lineStart && width + a > box.x) {
                    if (lastSpace != std::u32string::npos && lastSpace > lineStart) {
                        lines.emplace_back(lineStart, lastSpace);
                        lineStart = lastSpace + 1;
                    } else {
                        lines.emplace_back(lineStart, i);
                        lineStart = i;
                    }
                    lastSpace = std::u32string::npos;
                    width = 0.0f;
                    for (size_t j = lineStart; j < i; ++j) width += advanceOf(chars[j]);
                    continue;
                }
                width += a;
                ++i;
            }
        }
        lines.emplace_back(lineStart, end);
        paragraph = end + 1;
    }

    const float lineHeight = LineHeight(style.fontSize) * style.lineSpacing;
    const float ascent = float(_face->ascent) * _face->scale * k;
    const Vec2 fraction = AlignmentFraction(style.alignment);
    const float total = lineHeight * float(lines.size());
    const float top = total + (box.y - total) * fraction.y;

    for (size_t line = 0; line < lines.size(); ++line) {
        auto [begin, end] = lines[line];
        while (end > begin && IsSpace(chars[end - 1])) --end;  // trailing spaces do not count
        float width = 0.0f;
        for (size_t i = begin; i < end; ++i) {
            width += advanceOf(chars[i]);
            if (i + 1 < end) width += Kerning(chars[i], chars[i + 1]) * k + spacing;
        }
        layout.lineWidths.push_back(width);
        layout.size.x = std::max(layout.size.x, width);
        float pen = (box.x - width) * fraction.x;
        const float baseline = top - ascent - lineHeight * float(line);
        for (size_t i = begin; i < end; ++i) {
            const Glyph& g = GlyphOf(chars[i]);
            if (g.visible) {
                PlacedGlyph placed;
                placed.quad.min = Vec2(pen + g.offset.x * k, baseline - (g.offset.y + g.size.y) * k);
                placed.quad.max = Vec2(pen + (g.offset.x + g.size.x) * k, baseline - g.offset.y * k);
                placed.uvMin = g.uvMin;
                placed.uvMax = g.uvMax;
                placed.codepoint = chars[i];
                layout.glyphs.push_back(placed);
            }
            pen += g.advance * k + spacing;
            if (i + 1 < end) pen += Kerning(chars[i], chars[i + 1]) * k;
        }
    }
    layout.size.y = total;
    // A grown atlas moved the texture coordinates of glyphs placed before it grew.
    if (_atlasHeight != atlasHeightBefore) return Layout(text, box, style);
    return layout;
}

}  // namespace engine
