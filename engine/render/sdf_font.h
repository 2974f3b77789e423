#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct stbtt_fontinfo;

namespace engine {

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// A TrueType font whose glyphs are baked on first use as signed distance fields into one
// single-channel atlas, so text stays sharp at any size and shaders can draw glows around it.
// Atlas values: 128 on the outline, more inside, falling to 0 at kSpread pixels outside.
class SdfFont {
public:
    struct Glyph {
        Vec2 uvMin{0.0f}, uvMax{0.0f};   // top left and bottom right in the atlas
        Vec2 offset{0.0f}, size{0.0f};   // quad from the pen position, in ems, y up
        float advance = 0.0f;            // in ems
        bool valid = false;
    };

    static constexpr int kAtlasSize = 1024;
    static constexpr int kBakeHeight = 48;  // pixels per em in the atlas
    static constexpr int kSpread = 6;

    // The font of a file, loaded once per run; nullptr (and a logged error) if it cannot be read.
    static SdfFont* Get(const std::filesystem::path& file);
    ~SdfFont();

    const Glyph& GetGlyph(uint32_t codepoint);
    float Kerning(uint32_t left, uint32_t right) const;  // in ems
    float ascent() const { return _ascent; }
    float descent() const { return _descent; }
    float lineHeight() const { return _lineHeight; }

    const std::vector<uint8_t>& atlas() const { return _atlas; }
    // Grows whenever a glyph is added to the atlas.
    uint64_t atlasVersion() const { return _atlasVersion; }

private:
    SdfFont() = default;
    bool Open(const std::filesystem::path& file);

    std::vector<unsigned char> _file;
    std::unique_ptr<stbtt_fontinfo> _info;
    float _scale = 1.0f;  // font units to atlas pixels
    float _ascent = 0.8f, _descent = -0.2f, _lineHeight = 1.2f;
    std::map<uint32_t, Glyph> _glyphs;
    std::vector<uint8_t> _atlas;
    uint64_t _atlasVersion = 1;
    int _penX = 1, _penY = 1, _rowHeight = 0;
};

}  // namespace engine
