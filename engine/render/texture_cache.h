#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Font;
class GlState;

// The textures the content names, loaded on first use, and the glyph atlas of each font,
// sent again when glyphs were added. "white", "black", "grey" and "normal" are made here.
// A picture that does not load is logged and drawn magenta. Needs a current GL context; a
// texture made here is bound on the active unit.
class TextureCache {
public:
    TextureCache(std::filesystem::path contentFolder, GlState& gl) : _content(std::move(contentFolder)), _gl(gl) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A path below the content folder, or one of the built-in names.
    unsigned Get(std::string_view path);
    unsigned GetFont(const Font& font);

private:
    struct FontTexture {
        unsigned texture = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    std::filesystem::path _content;
    GlState& _gl;
    std::map<std::string, unsigned, std::less<>> _textures;
    std::map<const Font*, FontTexture> _fonts;
};

}  // namespace engine
