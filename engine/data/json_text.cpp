#include "engine/data/json_text.h"

#include <algorithm>

#include "engine/data/load_error.h"

namespace engine {

std::string LineAndColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const size_t line = size_t(std::count(before.begin(), before.end(), '\n')) + 1;
    const size_t lineStart = before.rfind('\n');
    const size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& file) {
    const auto limitDepth = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) {
            throw LoadError(file, "", "lists and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep");
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), limitDepth, true, true);
    } catch (const nlohmann::json::parse_error& error) {
        // nlohmann's byte is one past the offending character.
        const size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        std::string reason = error.what();
        if (const size_t colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
        throw LoadError(file, LineAndColumn(text, offset), "valid JSON (" + reason + ")");
    } catch (const nlohmann::json::exception& error) {
        // A number too large for a double, reported by nlohmann as out of range.
        std::string reason = error.what();
        if (const size_t bracket = reason.find("] "); bracket != std::string::npos) reason = reason.substr(bracket + 2);
        throw LoadError(file, "", "valid JSON (" + reason + ")");
    }
}

}  // namespace engine
