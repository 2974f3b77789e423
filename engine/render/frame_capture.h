#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// The window's framebuffer as RGBA rows from the top. Needs a current GL context.
std::vector<uint8_t> ReadFramebuffer(int width, int height);

// Writes RGBA pixels, rows from the top, as a PNG; false if the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
