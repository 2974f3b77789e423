#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace wirecity::testing {

// One raise of a named event as the trace wrote it.
struct TracedEvent {
    int frame = 0;
    std::string event;
    std::vector<std::string> args;  // lists are kept as their JSON text

    // "StagesController.StageStarted(0)", for readable expectations.
    std::string Text() const;
};

// Records the event trace of a test in a file of its own and reads it back.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<TracedEvent> Events() const;
    // The texts of the events whose names start with prefix, in order.
    std::vector<std::string> Texts(const std::string& prefix = "") const;

private:
    std::filesystem::path _file;
};

}  // namespace wirecity::testing
