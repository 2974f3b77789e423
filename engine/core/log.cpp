/*
 * Sends each log line to standard error, an append-mode file and the added sinks, in that order.
 * One function-local state, built on first use, holds all three, so logging works even during
 * static initialisation. Sinks are bare pointers that the log does not own: each must be removed
 * before it dies, as LogCapture does in its destructor.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    bool standardError = true;
    std::vector<LogSink*> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Info: break;
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    const char* prefix = Prefix(level);
    if (s.standardError) std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
        // Flushing each line keeps it in the file if the game crashes right after.
        std::fflush(s.file);
    }
    // Sinks get the line without its prefix. They must not add or remove sinks from here, as that
    // would invalidate this loop's iterators.
    for (LogSink* sink : s.sinks) sink->Write(level, line);
}

bool Log::OpenFile(const std::filesystem::path& path) {
    CloseFile();
    State().file = std::fopen(path.c_str(), "a");
    return State().file != nullptr;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetStandardError(bool on) { State().standardError = on; }

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

bool LogCapture::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int LogCapture::IndexOf(std::string_view text, int from) const {
    for (int i = std::max(from, 0); i < int(lines.size()); ++i) {
        if (lines[i].find(text) != std::string::npos) return i;
    }
    return -1;
}

}  // namespace engine
