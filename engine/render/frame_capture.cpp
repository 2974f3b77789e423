/*
 * Reads back the window's pixels and saves pixel arrays as PNG files; the rows one function
 * returns are in the order the other expects.
 */
#include "engine/render/frame_capture.h"

#include <algorithm>

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run from the bottom.
    const size_t row = size_t(width) * 4;
    // Swaps mirrored rows in place: with height 5, rows 0 and 4 then 1 and 3 trade places, and row
    // 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(pixels.begin() + long(size_t(y) * row), pixels.begin() + long(size_t(y + 1) * row),
                         pixels.begin() + long(size_t(height - 1 - y) * row));
    }
    return pixels;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // A short array is refused here, because the encoder would read past its end.
    if (rgba.size() < size_t(width) * size_t(height) * 4) return false;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
