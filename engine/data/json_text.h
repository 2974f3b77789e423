#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Hand-written JSON is deep only by mistake; the cap keeps every recursive walk of a document
// (copies, template building) far from the end of the stack.
inline constexpr int kMaxJsonDepth = 200;

// Parses the JSON text of file, allowing // and /* */ comments. A syntax error is a LoadError
// whose pointer says "line L, column C"; nesting deeper than kMaxJsonDepth and numbers beyond a
// double's range are LoadErrors too.
nlohmann::json ParseJsonText(std::string_view text, const std::string& file);

// Line and column (both from 1) of the byte at offset in text.
std::string LineAndColumn(std::string_view text, size_t offset);

}  // namespace engine
