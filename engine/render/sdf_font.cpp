/*
 * Decodes UTF-8 and bakes TrueType glyphs into a distance-field atlas with stb_truetype. Get opens
 * a font and keeps it in a static map; GetGlyph then bakes a code point the first time it is asked
 * for and answers from its own map afterwards. Glyphs are packed left to right in rows, with the
 * pen position and row height carrying over from one bake to the next. Metrics are divided by the
 * bake height, so callers scale them by their text size.
 */
#include "engine/render/sdf_font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

#define STB_TRUETYPE_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size()) { ok = false; break; }
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 2 * 64 + 2 =
            // 130, then 130 * 64 + 44 = 8364, which is U+20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so a valid character after a cut sequence survives: C3 41
        // gives U+FFFD and then "A".
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

SdfFont* SdfFont::Get(const std::filesystem::path& file) {
    static std::map<std::filesystem::path, std::unique_ptr<SdfFont>> fonts;
    if (auto it = fonts.find(file); it != fonts.end()) return it->second.get();
    std::unique_ptr<SdfFont> font(new SdfFont());
    if (!font->Open(file)) {
        Log::Error("Could not read the font " + file.string());
        font.reset();
    }
    // A failed font is stored as a null entry, so later calls return nullptr without reading the
    // file or logging again.
    return fonts.emplace(file, std::move(font)).first->second.get();
}

SdfFont::~SdfFont() = default;

bool SdfFont::Open(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // stb_truetype keeps a pointer into these bytes, so _file must stay unchanged for as long as
    // _info is used.
    _file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    _info = std::make_unique<stbtt_fontinfo>();
    const int offset = stbtt_GetFontOffsetForIndex(_file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(_info.get(), _file.data(), offset)) return false;
    // This scale makes ascent minus descent span kBakeHeight pixels, so that distance is 1 in the
    // units below and _lineHeight is 1 plus the scaled gap.
    _scale = stbtt_ScaleForPixelHeight(_info.get(), float(kBakeHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(_info.get(), &ascent, &descent, &gap);
    const float em = float(kBakeHeight);
    _ascent = float(ascent) * _scale / em;
    _descent = float(descent) * _scale / em;
    _lineHeight = float(ascent - descent + gap) * _scale / em;
    _atlas.assign(size_t(kAtlasSize) * kAtlasSize, 0);
    return true;
}

const SdfFont::Glyph& SdfFont::GetGlyph(uint32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
    Glyph glyph;
    const float em = float(kBakeHeight);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(_info.get(), int(codepoint), &advance, &bearing);
    glyph.advance = float(advance) * _scale / em;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The value drops by 128 / 6, about 21.3, per pixel outwards: 3 pixels outside the outline
    // reads 64 and 6 pixels reads 0. The returned size includes kSpread pixels of padding on each
    // side.
    unsigned char* sdf = stbtt_GetCodepointSDF(_info.get(), _scale, int(codepoint), kSpread, 128,
                                               128.0f / float(kSpread), &w, &h, &xoff, &yoff);
    // A glyph without an outline, such as a space, yields no bitmap; it stays invalid but keeps
    // its advance.
    if (sdf) {
        // Starts a new row when the glyph and its one-pixel gap do not fit: with w = 40, a pen at
        // 983 still fits (1024) and one at 984 does not.
        if (_penX + w + 1 > kAtlasSize) {
            _penX = 1;
            _penY += _rowHeight + 1;
            _rowHeight = 0;
        }
        if (_penY + h + 1 <= kAtlasSize) {
            for (int y = 0; y < h; ++y) {
                std::copy_n(sdf + size_t(y) * w, w, _atlas.begin() + (size_t(_penY + y) * kAtlasSize + _penX));
            }
            const float texel = 1.0f / float(kAtlasSize);
            // Atlas rows run top down: uvMin is the glyph's top left corner.
            glyph.uvMin = Vec2(float(_penX) * texel, float(_penY) * texel);
            glyph.uvMax = Vec2(float(_penX + w) * texel, float(_penY + h) * texel);
            // stb_truetype measures yoff downwards from the baseline, hence the sign: yoff -40 and
            // h 50 put the bottom edge at -10 / 48 em.
            glyph.offset = Vec2(float(xoff) / em, -float(yoff + h) / em);
            glyph.size = Vec2(float(w) / em, float(h) / em);
            glyph.valid = true;
            _penX += w + 1;
            _rowHeight = std::max(_rowHeight, h);
            ++_atlasVersion;
        } else {
            Log::Warning("The text atlas is full; a glyph is left out");
        }
        stbtt_FreeSDF(sdf, nullptr);
    }
    // Glyphs left out for lack of room are stored too, so each is tried and warned about once. Map
    // nodes do not move, so returned references outlast later bakes.
    return _glyphs.emplace(codepoint, glyph).first->second;
}

float SdfFont::Kerning(uint32_t left, uint32_t right) const {
    return float(stbtt_GetCodepointKernAdvance(_info.get(), int(left), int(right))) * _scale / float(kBakeHeight);
}

}  // namespace engine
