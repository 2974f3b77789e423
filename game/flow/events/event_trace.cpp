/*
 * Appends one JSON object per line to a single process-wide file and drops records while none is
 * open. Open closes any running trace and starts its file afresh, and Close can be called at any
 * time, even twice.
 */
#include "game/flow/events/event_trace.h"

#include <cstdio>

#include "engine/core/time.h"

namespace wirecity {
namespace {

std::FILE*& File() {
    static std::FILE* file = nullptr;
    return file;
}

// Game time with a few decimals, so 12 frames of 1/60 s read 0.2 rather than 0.20000002.
std::string TimeText(float seconds) {
    // 0.2 prints as "0.2000" and is cut to "0.2"; 12 prints as "12.0000" and loses its zeros, then
    // its point.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", double(seconds));
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative time prints as "-0.0000" and is cut to "-0", so it is turned into a plain 0.
    return text.empty() || text == "-0" ? "0" : text;
}

}  // namespace

bool EventTrace::Open(const std::filesystem::path& file) {
    Close();
    File() = std::fopen(file.c_str(), "w");
    _active = File() != nullptr;
    return _active;
}

void EventTrace::Close() {
    if (File()) std::fclose(File());
    File() = nullptr;
    _active = false;
}

void EventTrace::Record(std::string_view eventName, const std::vector<std::string>& args) {
    if (!File()) return;
    std::string line = "{\"frame\":" + std::to_string(engine::Time::frameCount) + ",\"time\":" +
                       TimeText(engine::Time::time) + ",\"event\":" + engine::JsonQuote(eventName) + ",\"args\":[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ",";
        line += args[i];
    }
    line += "]}\n";
    std::fputs(line.c_str(), File());
    // Flushed line by line, so the events before a crash are already out of the program's buffer.
    std::fflush(File());
}

}  // namespace wirecity
