/*
 * Hands out GL textures for image paths and for font atlases, creating each on first request and
 * deleting them all in the destructor. Get keeps one texture per path for the cache's lifetime,
 * while GetFont keeps one per font and refreshes it when the atlas version moves on. Both need a
 * current GL context, and so does the destructor.
 */
#include "engine/render/texture_cache.h"

#include <vector>

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/gl_state.h"
#include "engine/scene/resources.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace engine {

TextureCache::~TextureCache() {
    for (auto& [path, tex] : _textures) glDeleteTextures(1, &tex);
    for (auto& [font, entry] : _fonts) glDeleteTextures(1, &entry.texture);
}

// A path that fails is cached like any other, as a single magenta pixel, so it shows up on screen
// and is logged only on the first request.
unsigned TextureCache::Get(std::string_view path) {
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    std::vector<uint8_t> pixels;
    int w = 1, h = 1;
    if (path == "white" || path == "black" || path == "grey" || path == "normal") {
        const uint8_t v = path == "white" ? 255 : path == "black" ? 0 : 128;
        pixels = {v, v, v, 255};
    } else if (!Resources::IsInside(path)) {
        Log::Error("Texture not loaded: " + std::string(path) + " leaves the content folder");
        w = h = 1;
        pixels = {255, 0, 255, 255};
    } else {
        const std::filesystem::path file = _content / path;
        int channels = 0;
        // PNG rows run top down while GL takes the first row as the bottom one, so the image is
        // flipped on load.
        stbi_set_flip_vertically_on_load(1);
        // The final 4 asks for RGBA whatever the file holds, which the size of w * h * 4 bytes
        // below relies on.
        unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
        if (data) {
            pixels.assign(data, data + size_t(w) * size_t(h) * 4);
            stbi_image_free(data);
        } else {
            Log::Error("Texture not loaded: " + file.string() + " (" + stbi_failure_reason() + ")");
            // Size and pixels must agree, since the upload reads w * h * 4 bytes from the vector.
            w = h = 1;
            pixels = {255, 0, 255, 255};
        }
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    _gl.BindTexture(tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    _gl.CountUpload(pixels.size());
    // The minifying filter set next reads the smaller levels, and the texture would be incomplete
    // without them. They are made from level 0, so this must follow the upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Stores its own copy of the path, as the caller's view may not outlive the call.
    _textures.emplace(std::string(path), tex);
    return tex;
}

// Fonts are told apart by address. An unchanged version returns at once, a changed one uploads
// either the changed rows or the whole atlas, and the texture's name stays the same throughout.
unsigned TextureCache::GetFont(const Font& font) {
    FontTexture& entry = _fonts[&font];
    if (entry.texture && entry.version == font.atlasVersion()) return entry.texture;
    // The atlas has one byte per pixel and its rows are packed. With GL's default alignment of 4,
    // a row 510 pixels wide would be read as 512 bytes and the glyphs would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Font::RowRange rows;
    // A partial upload needs a texture of the same size as the atlas and a font that can still
    // tell which rows changed since entry.version.
    if (entry.texture && entry.width == font.atlasWidth() && entry.height == font.atlasHeight() &&
        font.ChangedRowsSince(entry.version, rows)) {
        // New glyphs go on the atlas's last shelves: only their rows go up, not the whole atlas.
        const size_t first = size_t(rows.first) * size_t(font.atlasWidth());
        // The end row is not included: rows 96 to 128 of an atlas 512 wide start at byte 49152 and
        // take 16384 bytes.
        const size_t bytes = size_t(rows.end - rows.first) * size_t(font.atlasWidth());
        if (bytes > 0) {
            _gl.BindTexture(entry.texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, font.atlasWidth(), rows.end - rows.first, GL_RED,
                            GL_UNSIGNED_BYTE, font.atlasPixels().data() + first);
            _gl.CountUpload(bytes);
        }
    } else {
        if (!entry.texture) glGenTextures(1, &entry.texture);
        _gl.BindTexture(entry.texture);
        // Only level 0 is ever uploaded, so the filter must not ask for mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Allocates the storage anew under the same texture name, which is how a grown atlas gets
        // its new size.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.atlasPixels().data());
        entry.width = font.atlasWidth();
        entry.height = font.atlasHeight();
        _gl.CountUpload(font.atlasPixels().size());
    }
    // Back to GL's default, which other uploads expect.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    entry.version = font.atlasVersion();
    return entry.texture;
}

}  // namespace engine
