#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace wirecity::fuzz {

// A content folder for one fuzzing process: the game's own folders linked in, and a folder
// "fuzz/" of its own where inputs are written.
const std::filesystem::path& ContentFolder();

// Writes bytes to file, replacing it.
void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);

}  // namespace wirecity::fuzz
