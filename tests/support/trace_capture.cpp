/*
 * Sends the event trace to a temporary file for as long as a capture lives, and parses that file
 * back into events a test can compare. Events() reads the file from the start on every call, and
 * Texts() filters and formats what it returns.
 */
#include "tests/support/trace_capture.h"

#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/flow/events/event_trace.h"

namespace wirecity::testing {

std::string TracedEvent::Text() const {
    std::string text = event + "(";
    // The separator goes before every argument but the first: "3" and "true" give "(3, true)", no
    // arguments give "()".
    for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
    return text + ")";
}

TraceCapture::TraceCapture() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "trace";
    // The process id and test name keep test processes that run side by side out of each other's
    // files.
    _file = std::filesystem::temp_directory_path() / ("wirecity-" + std::to_string(::getpid()) + "-" + name + ".jsonl");
    EventTrace::Open(_file);
}

TraceCapture::~TraceCapture() {
    // The trace lets go of the file before it is removed.
    EventTrace::Close();
    std::error_code ec;
    std::filesystem::remove(_file, ec);
}

std::vector<TracedEvent> TraceCapture::Events() const {
    std::vector<TracedEvent> events;
    std::ifstream in(_file);
    std::string line;
    while (std::getline(in, line)) {
        // Each line is a JSON document of its own; a malformed one throws and so fails the test.
        auto doc = nlohmann::json::parse(line);
        TracedEvent e;
        e.frame = doc.at("frame").get<int>();
        e.event = doc.at("event").get<std::string>();
        // Strings lose their JSON quotes, anything else keeps its JSON text: "abc" becomes abc,
        // and [1,2] stays [1,2].
        for (const auto& arg : doc.at("args")) e.args.push_back(arg.is_string() ? arg.get<std::string>() : arg.dump());
        events.push_back(std::move(e));
    }
    return events;
}

std::vector<std::string> TraceCapture::Texts(const std::string& prefix) const {
    std::vector<std::string> texts;
    for (const auto& e : Events()) {
        // Searching from position 0 only makes this a prefix test, and the default empty prefix
        // lets every event through.
        if (e.event.rfind(prefix, 0) == 0) texts.push_back(e.Text());
    }
    return texts;
}

}  // namespace wirecity::testing
