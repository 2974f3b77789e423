/*
 * Turns text into positioned glyph quads over one distance field atlas. Prepare opens the font
 * with FreeType and gives HarfBuzz a shaper on the same face. Layout then decodes the text, breaks
 * it into lines, shapes each line and asks GlyphAt for its glyphs, which are rendered and packed
 * into the atlas on first use. Growing the atlas changes the texture coordinates, so Layout starts
 * over when that happens, and version numbers let a holder of a copy fetch just the rows added
 * since.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <hb-ft.h>
#include <hb.h>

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
        // The lead byte's high bits tell how many bytes follow, its low bits start the value. For
        // 0xC3 0xA9, 0x03 is shifted by 6 and joined with 0x29, giving U+00E9.
        if (lead < 0x80) { cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { cp = lead & 0x1F; extra = 1; }
        else if ((lead & 0xF0) == 0xE0) { cp = lead & 0x0F; extra = 2; }
        else if ((lead & 0xF8) == 0xF0) { cp = lead & 0x07; extra = 3; }
        else { out.push_back(kReplacement); ++i; continue; }
        // A sequence cut off by the end of the text fails here, before its missing bytes are read.
        bool ok = i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The length picks the smallest value allowed: 0xC0 0x80 decodes to 0, which is below 0x80
        // and so overlong.
        if (ok && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        // The continuation bytes after a bad lead are skipped with it, so a broken sequence shows
        // one mark, not one per byte.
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

// Handles start null, so a face dropped halfway through Prepare releases just what it had opened.
struct Font::Face {
    std::string bytes;  // FreeType reads the face from here for as long as it lives
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    float scale = 1.0f;  // font units to texels at kBaseSize
    int ascent = 0, descent = 0, lineGap = 0;

    // Releases in reverse order of creation, as the shaper uses the face and the face belongs to
    // the library. The bytes go last, being a member destroyed after this body.
    ~Face() {
        if (shaper) hb_font_destroy(shaper);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font() = default;
Font::~Font() = default;

void Font::OnLoaded(const std::string&, const Resources& resources) { Prepare(resources); }

// Does its work once. The face is built in a local and stored only after the last step that
// throws, so a failed load leaves no half-made face and a later call tries again.
void Font::Prepare(const Resources& resources) {
    if (_face) return;
    const std::string shown = resourcePath().empty() ? file : resources.DisplayName(resourcePath());
    auto face = std::make_unique<Face>();
    face->bytes = resources.ReadText(file, resourcePath().empty() ? std::string() : shown, "/file");
    const auto notAFont = [&] { return LoadError(shown, "/file", "a TrueType or OpenType font, which \"" + file + "\" is not"); };
    if (FT_Init_FreeType(&face->library) != 0) throw LoadError(shown, "/file", "a font engine that starts");
    if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                           FT_Long(face->bytes.size()), 0, &face->face) != 0) {
        throw notAFont();
    }
    FT_Face ft = face->face;
    // Glyphs are rendered at this one pixel size; Layout scales the quads for other sizes.
    // Bitmap-only fonts are refused.
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0 || FT_Set_Pixel_Sizes(ft, 0, FT_UInt(kBaseSize)) != 0) throw notAFont();
    // Sets how many texels the distance field reaches beyond the outline, so it must come before
    // the first glyph is rendered.
    FT_Int spread = kPadding;
    FT_Property_Set(face->library, "sdf", "spread", &spread);
    face->scale = kBaseSize / float(ft->units_per_EM);
    face->ascent = ft->ascender;
    face->descent = ft->descender;
    // With ascender 1900, descender -500 and height 2700 the gap is 300. A height below the 2400
    // between them would make it negative, hence the floor of 0.
    face->lineGap = std::max(0, ft->height - (ft->ascender - ft->descender));
    face->shaper = hb_ft_font_create_referenced(ft);
    // Matches the unhinted loading in GlyphAt, so shaped advances fit the rendered glyphs.
    hb_ft_font_set_load_flags(face->shaper, FT_LOAD_NO_HINTING);
    _face = std::move(face);
    _atlas.assign(size_t(_atlasWidth) * size_t(_atlasHeight), 0);
    _atlasRebuiltVersion = ++_atlasVersion;
    _addedRows.clear();
}

// Each added glyph raises the version by one and appends one row range, so the version difference
// is the index of the first unseen range: rebuilt at 5, a holder at 6 skips one. False means the
// version predates the last rebuild or growth, or is not from this atlas, and row ranges cannot
// bring the holder up to date.
bool Font::ChangedRowsSince(uint64_t version, RowRange& rows) const {
    if (version < _atlasRebuiltVersion || version > _atlasVersion) return false;
    rows = {};
    const size_t from = size_t(version - _atlasRebuiltVersion);
    for (size_t i = from; i < _addedRows.size(); ++i) {
        const RowRange& added = _addedRows[i];
        // An empty range is replaced, not merged, so its own bounds do not widen the result.
        if (rows.end == rows.first) rows = added;
        rows.first = std::min(rows.first, added.first);
        rows.end = std::max(rows.end, added.end);
    }
    return true;
}

// 0 is the font's missing glyph, and also the answer while no face is loaded.
unsigned Font::GlyphIndexOf(char32_t codepoint) const {
    return _face ? FT_Get_Char_Index(_face->face, FT_ULong(codepoint)) : 0;
}

bool Font::HasGlyph(char32_t codepoint) const { return GlyphIndexOf(codepoint) != 0; }

float Font::LineHeight(float fontSize) const {
    if (!_face) return fontSize;
    return float(_face->ascent - _face->descent + _face->lineGap) * _face->scale * fontSize / kBaseSize;
}

// Fills shelves from left to right with a gap of one texel: after a glyph 20 wide at x 0, the next
// goes to 21. A full shelf is closed and the next starts below its tallest glyph.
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
        _atlasRebuiltVersion = ++_atlasVersion;
        // The ranges are counted from the rebuilt version, so both must be reset together.
        _addedRows.clear();
        for (auto& [index, glyph] : _glyphs) {
            // The texel row is the same but the atlas twice as high: row 64 of 512 is 0.125, of
            // 1024 it is 0.0625.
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

char32_t Font::Drawable(char32_t codepoint) const {
    // A character the font lacks shows as the replacement mark.
    if (IsSpace(codepoint) || codepoint == U'\n' || HasGlyph(codepoint)) return codepoint;
    // If the font lacks the mark too, its index is 0 and the font's missing glyph is used.
    return kReplacement;
}

// Needs a loaded face. Failures are cached as invisible glyphs too, so each index is loaded,
// rendered and packed at most once.
const Font::Glyph& Font::GlyphAt(unsigned index) {
    auto found = _glyphs.find(index);
    if (found != _glyphs.end()) return found->second;

    Glyph glyph;
    FT_Face ft = _face->face;
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_HINTING) != 0) return _glyphs.emplace(index, glyph).first->second;
    // FreeType counts in 1/64 texel, so 1664 is 26. The advance is taken before the outline test
    // because a space has no outline but still moves the pen.
    glyph.advance = float(ft->glyph->advance.x) / 64.0f;
    const bool outlined = ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE && ft->glyph->outline.n_points > 0;
    if (outlined && FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_SDF) == 0) {
        const FT_Bitmap& bitmap = ft->glyph->bitmap;
        const int w = int(bitmap.width), h = int(bitmap.rows);
        int x = 0, y = 0;
        if (w > 0 && h > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && Pack(w, h, x, y)) {
            for (int row = 0; row < h; ++row) {
                // Rows in the bitmap lie pitch bytes apart, which may differ from the width, so
                // they are copied one at a time.
                const unsigned char* from = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                std::memcpy(&_atlas[size_t(y + row) * size_t(_atlasWidth) + size_t(x)], from, size_t(w));
            }
            // FreeType measures the top upwards from the baseline; the offset counts downwards,
            // hence the minus.
            glyph.offset = Vec2(float(ft->glyph->bitmap_left), -float(ft->glyph->bitmap_top));
            glyph.size = Vec2(float(w), float(h));
            // Read after Pack, which may have grown the atlas. This glyph is not in _glyphs yet,
            // so the halving there did not touch it.
            glyph.uvMin = Vec2(float(x) / float(_atlasWidth), float(y) / float(_atlasHeight));
            glyph.uvMax = Vec2(float(x + w) / float(_atlasWidth), float(y + h) / float(_atlasHeight));
            glyph.visible = true;
            ++_atlasVersion;
            _addedRows.push_back({y, y + h});
        } else if (w > 0 && h > 0 && !_atlasFullReported) {
            _atlasFullReported = true;
            Log::Warning("Font " + resourcePath() + ": the glyph atlas is full; further new characters are not drawn");
        }
    }
    return _glyphs.emplace(index, glyph).first->second;
}

float Font::AdvanceOf(char32_t codepoint) {
    return GlyphAt(GlyphIndexOf(Drawable(codepoint))).advance;
}

std::vector<Font::Shaped> Font::Shape(const std::u32string& chars, size_t begin, size_t end) {
    std::vector<Shaped> out;
    if (begin >= end) return out;
    hb_buffer_t* buffer = hb_buffer_create();
    // Clusters are numbered from the start of the range; begin is added back below so that they
    // index the whole text.
    for (size_t i = begin; i < end; ++i) hb_buffer_add(buffer, hb_codepoint_t(Drawable(chars[i])), unsigned(i - begin));
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(_face->shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({infos[i].codepoint, begin + infos[i].cluster, float(positions[i].x_advance) / 64.0f,
                       float(positions[i].x_offset) / 64.0f, float(positions[i].y_offset) / 64.0f});
    }
    hb_buffer_destroy(buffer);
    return out;
}

TextLayout Font::Layout(std::string_view text, Vec2 box, const TextStyle& style) {
    TextLayout layout;
    if (!_face || style.fontSize <= 0.0f) return layout;
    const int atlasHeightBefore = _atlasHeight;
    const std::u32string chars = CodepointsOf(text);
    const float k = style.fontSize / kBaseSize;
    // Letter spacing is a share of the font size: 0.1 at size 20 adds 2.
    const float spacing = style.letterSpacing * style.fontSize;
    // Wrapping measures single characters without shaping, so a kerned or joined line may come out
    // with a slightly different width.
    auto advanceOf = [&](char32_t c) { return AdvanceOf(c) * k; };

    // Lines as [begin, end) ranges of chars, broken at line feeds and, when wrapping, at spaces.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t paragraph = 0;
    // Equality is included so that an empty text, or one ending in a line feed, still gets its
    // last empty line.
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
                // Spaces may hang over the edge. A line keeps at least one character, so a box
                // narrower than a letter still makes progress. With advances of 10 and a box of
                // 45, "aa bb" overflows at the last b and breaks at the space.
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
                    // The letters after the break move to the new line, so its width starts with
                    // theirs. The current character is not consumed but tested again against the
                    // new line.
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
    // y grows upwards from the box's bottom: a box of 100 with text 40 high and a fraction of 0.5
    // puts the top at 70.
    const float top = total + (box.y - total) * fraction.y;

    for (size_t line = 0; line < lines.size(); ++line) {
        auto [begin, end] = lines[line];
        while (end > begin && IsSpace(chars[end - 1])) --end;  // trailing spaces do not count
        // Shaping joins, reorders and kerns the line's letters; right-to-left lines come out in
        // the order they are drawn, left to right.
        const std::vector<Shaped> shaped = Shape(chars, begin, end);
        float width = 0.0f;
        for (size_t i = 0; i < shaped.size(); ++i) {
            width += shaped[i].advance * k;
            // Spacing goes between clusters only, so a mark stays on its letter and the last glyph
            // adds none. The pen below must follow the same rule, or alignment would drift.
            if (i + 1 < shaped.size() && shaped[i + 1].cluster != shaped[i].cluster) width += spacing;
        }
        layout.lineWidths.push_back(width);
        layout.size.x = std::max(layout.size.x, width);
        // A line wider than the box gives a negative remainder, so with a fraction above 0 it
        // starts left of the box.
        float pen = (box.x - width) * fraction.x;
        const float baseline = top - ascent - lineHeight * float(line);
        for (size_t i = 0; i < shaped.size(); ++i) {
            const Shaped& s = shaped[i];
            const Glyph& g = GlyphAt(s.glyph);
            if (g.visible) {
                PlacedGlyph placed;
                const float x = pen + s.xOffset * k, y = baseline + s.yOffset * k;
                // Offsets count down while y counts up: offset -30 and height 40 at scale 1 span
                // from 10 below the baseline to 30 above.
                placed.quad.min = Vec2(x + g.offset.x * k, y - (g.offset.y + g.size.y) * k);
                placed.quad.max = Vec2(x + (g.offset.x + g.size.x) * k, y - g.offset.y * k);
                placed.uvMin = g.uvMin;
                placed.uvMax = g.uvMax;
                // A ligature reports the first character of its cluster.
                placed.codepoint = Drawable(chars[s.cluster]);
                placed.glyph = s.glyph;
                layout.glyphs.push_back(placed);
            }
            pen += s.advance * k;
            if (i + 1 < shaped.size() && shaped[i + 1].cluster != s.cluster) pen += spacing;
        }
    }
    layout.size.y = total;
    // A grown atlas moved the texture coordinates of glyphs placed before it grew.
    if (_atlasHeight != atlasHeightBefore) return Layout(text, box, style);
    return layout;
}

}  // namespace engine
