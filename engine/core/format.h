#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Shortest decimal text that reads back as the same value: 0.2, 4, -1.5.
std::string FormatNumber(double value);
std::string FormatNumber(float value);
// "True" / "False", as the game's log lines write booleans.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }
std::vector<std::string> Split(std::string_view text, char separator);
std::string Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string JsonQuote(std::string_view text);

}  // namespace engine
