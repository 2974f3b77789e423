#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Receives every log line; tests use one to read what the game said.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// The engine's log: standard error, an optional file, and any added sinks.
class Log {
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static void SetStandardError(bool on);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
};

// Collects log lines while it lives.
class LogCapture final : public LogSink {
public:
    LogCapture() { Log::AddSink(this); }
    ~LogCapture() override { Log::RemoveSink(this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel, std::string_view line) override { lines.emplace_back(line); }
    bool Contains(std::string_view text) const;
    // Index of the first line containing text at or after from, or -1.
    int IndexOf(std::string_view text, int from = 0) const;

    std::vector<std::string> lines;
};

}  // namespace engine
