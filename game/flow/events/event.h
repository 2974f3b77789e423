#pragma once
#include <cstddef>

#include "engine/core/handler_list.h"
#include "game/flow/events/event_trace.h"
#include "game/flow/events/static_events.h"

namespace wirecity {

// A static game event: the engine's handler list, with a name that --trace-events records.
//   static inline Event<int, bool> StageFinished{"StagesController.StageFinished"};
//   StageFinished.Subscribe<&GoldController::OnStageFinished>(this);
template <class... Args>
class Event {
public:
    Event() = default;
    // A named event is static: traced by --trace-events and listed in StaticEvents.
    explicit Event(const char* name) : _name(name) { StaticEvents::Add(this, name, &CountHandlers); }
    ~Event() {
        if (_name) StaticEvents::Remove(this);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <auto Method, class T>
    void Subscribe(T* instance) {
        _handlers.template Subscribe<Method>(instance);
    }

    // Removes the most recent equal entry; does nothing when there is none.
    template <auto Method, class T>
    void Unsubscribe(T* instance) {
        _handlers.template Unsubscribe<Method>(instance);
    }

    void Raise(Args... args) {
        if (_name && EventTrace::active()) EventTrace::Record(_name, {TraceText(args)...});
        _handlers.Raise(args...);
    }

    size_t handlerCount() const { return _handlers.handlerCount(); }
    const char* name() const { return _name; }

private:
    static size_t CountHandlers(const void* event) { return static_cast<const Event*>(event)->handlerCount(); }

    const char* _name = nullptr;
    engine::HandlerList<Args...> _handlers;
};

}  // namespace wirecity
