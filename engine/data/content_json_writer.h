#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// Content JSON as scripts/content_json.py writes it, so the game's own write-backs and the
// tools' output read alike: two-space indents, one key or item a line, arrays of at most 16
// numbers on one line. Keys keep their order.
std::string FormatContentJson(const nlohmann::ordered_json& value);

// Writes text to file through a temporary file beside it that is renamed over it, so the file
// is either the old one or the whole new one. False with the reason in error on failure, when
// the old file, if any, is left as it was and no temporary file remains.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error);

}  // namespace engine
