#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace wirecity {

// Every named (static) event, so a test's teardown can find subscriptions left behind.
class StaticEvents {
public:
    using CountHandlers = size_t (*)(const void* event);

    static void Add(const void* event, const char* name, CountHandlers count);
    static void Remove(const void* event);
    // "Name (2 handlers)" for each named event that still holds handlers.
    static std::vector<std::string> StillSubscribed();
};

}  // namespace wirecity
