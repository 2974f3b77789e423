/*
 * Keeps one process-wide list of events, each with its name and a function that counts its
 * handlers. Events are known by address, and StillSubscribed asks each one for its count at the
 * time of the call.
 */
#include "game/flow/events/static_events.h"

#include <algorithm>

namespace wirecity {
namespace {

// Both pointers are borrowed: an event has to be removed before it dies, and its name must live as
// long as the entry.
struct Entry {
    const void* event;
    const char* name;
    StaticEvents::CountHandlers count;
};

// Built on the first event's construction, so it outlives every event.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void StaticEvents::Add(const void* event, const char* name, CountHandlers count) {
    Entries().push_back({event, name, count});
}

// An address that isn't listed changes nothing.
void StaticEvents::Remove(const void* event) {
    auto& entries = Entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.event == event; }),
                  entries.end());
}

std::vector<std::string> StaticEvents::StillSubscribed() {
    std::vector<std::string> held;
    for (const Entry& e : Entries()) {
        if (const size_t n = e.count(e.event); n > 0) {
            held.push_back(std::string(e.name) + " (" + std::to_string(n) + (n == 1 ? " handler)" : " handlers)"));
        }
    }
    return held;
}

}  // namespace wirecity
