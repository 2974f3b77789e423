#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// A list of handlers, each an (object, member function) pair compared by both, called in the
// order added. A raise calls the list as it stood when the raise began; handlers added during
// a raise are first called by the next one, handlers removed during it are still called.
//   button->onClick.Subscribe<&StartGameButton::OnClick>(this);
template <class... Args>
class HandlerList {
public:
    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    template <auto Method, class T>
    void Subscribe(T* instance) {
        Detach();
        _handlers.push_back({instance, &Thunk<Method, T>});
    }

    // Removes the most recent equal entry; does nothing when there is none.
    template <auto Method, class T>
    void Unsubscribe(T* instance) {
        const Handler wanted{instance, &Thunk<Method, T>};
        for (size_t i = _handlers.size(); i-- > 0;) {
            if (_handlers[i] == wanted) {
                Detach();
                _handlers.erase(_handlers.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }

    void Clear() {
        Detach();
        _handlers.clear();
    }

    void Raise(Args... args) {
        ++_raising;
        const Handler* handlers = _handlers.data();
        const size_t count = _handlers.size();
        for (size_t i = 0; i < count; ++i) handlers[i].thunk(handlers[i].instance, args...);
        if (--_raising == 0) _retired.clear();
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

    // A raise in progress reads the buffer it started with: a change made meanwhile works on a
    // copy, and the old buffer stays alive until the outermost raise returns.
    void Detach() {
        if (_raising == 0) return;
        _retired.push_back(std::move(_handlers));
        _handlers = _retired.back();
    }

    std::vector<Handler> _handlers;
    std::vector<std::vector<Handler>> _retired;
    int _raising = 0;
};

}  // namespace engine
