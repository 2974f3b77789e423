#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// A widget's event (a button's click, a text field's edit): handlers are (object, member
// function) pairs called in the order added, on a snapshot of the list, so a handler may
// unsubscribe itself or others while the event runs.
//   button->onClick.Subscribe<&StartGameButton::OnClick>(this);
template <class... Args>
class UiEvent {
public:
    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    template <auto Method, class T>
    void Subscribe(T* instance) {
        _handlers.push_back({instance, &Thunk<Method, T>});
    }

    // Removes the most recent equal entry; does nothing when there is none.
    template <auto Method, class T>
    void Unsubscribe(T* instance) {
        const Handler wanted{instance, &Thunk<Method, T>};
        for (size_t i = _handlers.size(); i-- > 0;) {
            if (_handlers[i] == wanted) {
                _handlers.erase(_handlers.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }

    void Clear() { _handlers.clear(); }

    void Raise(Args... args) {
        const std::vector<Handler> snapshot = _handlers;
        for (const Handler& h : snapshot) h.thunk(h.instance, args...);
    }

    size_t handlerCount() const { return _handlers.size(); }

private:
    struct Handler {
        void* instance;
        void (*thunk)(void*, Args...);
        friend bool operator==(const Handler&, const Handler&) = default;
    };

    template <auto Method, class T>
    static void Thunk(void* instance, Args... args) {
        (static_cast<T*>(instance)->*Method)(args...);
    }

    std::vector<Handler> _handlers;
};

}  // namespace engine
