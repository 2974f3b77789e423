#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/alignment.h"
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/field_visitor.h"

namespace engine {

class Resources;

// One glyph placed by a text layout, in the layout's units, y up.
struct PlacedGlyph {
    struct Quad {
        Vec2 min{0.0f}, max{0.0f};
    } quad;
    Vec2 uvMin, uvMax;  // in the atlas, v from the top
    char32_t codepoint;  // the character the glyph's cluster starts with
    unsigned glyph = 0;  // the font's glyph index
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    Vec2 size{0.0f};  // extent of the laid out lines
};

struct TextStyle {
    float fontSize = 36.0f;     // em size in interface units
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;           // break lines at spaces to fit the width
    float lineSpacing = 1.0f;   // times the font's line height
    float letterSpacing = 0.0f; // extra ems between letters
};

// A TrueType or OpenType font drawn through a glyph atlas of signed distance fields, so one
// rasterisation serves every size and shaders can draw glows around the letters. FreeType reads
// the font and HarfBuzz shapes each line, so joining and reordering scripts (Arabic, Devanagari,
// Thai) lay out as they are written. Interface labels and 3D
// texts both use it. Authored as JSON: { "type": "Font", "file": "fonts/NotoSans-Regular.ttf" }.
// Glyphs are added to the atlas as texts first ask for them; atlas values are 128 on the
// outline, more inside, falling to 0 at kPadding texels outside.
class Font final : public Asset {
public:
    std::string file;  // below content/

    Font();
    ~Font() override;
    void Reflect(FieldVisitor& v) override { v("file", file); }
    void OnLoaded(const std::string& fileName, const Resources& resources) override;

    // Reads the font file once; throws LoadError when it is missing or not a font.
    void Prepare(const Resources& resources);
    bool prepared() const { return _face != nullptr; }
    bool HasGlyph(char32_t codepoint) const;
    unsigned GlyphIndexOf(char32_t codepoint) const;  // 0 when the font lacks it

    // Places text inside a box of the given size (the box's bottom left is the origin). A box of
    // size zero aligns the text about the origin, as 3D texts want.
    TextLayout Layout(std::string_view text, Vec2 box, const TextStyle& style);
    float LineHeight(float fontSize) const;

    // The atlas: one byte of distance per texel; version grows whenever a glyph is added.
    int atlasWidth() const { return _atlasWidth; }
    int atlasHeight() const { return _atlasHeight; }
    const std::vector<uint8_t>& atlasPixels() const { return _atlas; }
    uint64_t atlasVersion() const { return _atlasVersion; }
    // The rows [first, end) that hold every glyph added since the atlas was at version; false
    // when the whole atlas changed since then (first use, or it grew).
    struct RowRange {
        int first = 0, end = 0;
    };
    bool ChangedRowsSince(uint64_t version, RowRange& rows) const;

    // The font of texts that name none.
    static constexpr const char* kDefaultPath = "fonts/default";
    static constexpr float kBaseSize = 48.0f;  // em size of the rasterised glyphs in texels
    static constexpr int kPadding = 6;         // texels of distance field around each glyph

private:
    struct Glyph {
        float advance = 0.0f;              // at kBaseSize
        Vec2 offset{0.0f}, size{0.0f};     // quad offset from the pen (y down) and size, texels
        Vec2 uvMin{0.0f}, uvMax{0.0f};
        bool visible = false;
    };
    struct Face;

    // A glyph of a shaped line: the font's index, the char it starts at, and where it goes.
    struct Shaped {
        unsigned glyph;
        size_t cluster;
        float advance, xOffset, yOffset;  // texels at kBaseSize
    };

    const Glyph& GlyphAt(unsigned index);
    char32_t Drawable(char32_t codepoint) const;
    float AdvanceOf(char32_t codepoint);
    std::vector<Shaped> Shape(const std::u32string& chars, size_t begin, size_t end);
    bool Pack(int w, int h, int& x, int& y);

    std::unique_ptr<Face> _face;
    std::unordered_map<unsigned, Glyph> _glyphs;  // by glyph index
    std::vector<uint8_t> _atlas;
    int _atlasWidth = 1024, _atlasHeight = 1024;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    uint64_t _atlasVersion = 0;
    uint64_t _atlasRebuiltVersion = 0;  // when every texel last changed: made or grown
    std::vector<RowRange> _addedRows;   // rows of each glyph added since, one per version
    bool _atlasFullReported = false;
};

}  // namespace engine
