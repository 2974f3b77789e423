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

namespace {

// Where the text first opens a list or object deeper than kMaxJsonDepth, or npos. Strings and
// comments are skipped; nlohmann's own parser reports anything else that is wrong.
size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return std::string_view::npos;
            i = end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text, const std::string& file) {
    // Checked before parsing: nlohmann's parser with a callback would cap the depth too, but it
    // rescans a list for every object it ends, which grows with the square of the list.
    if (const size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
        throw LoadError(file, LineAndColumn(text, deep),
                        "lists and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep");
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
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
