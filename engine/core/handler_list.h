#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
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
        const Handler handler{instance, &Thunk<Method, T>};
        _handlers.push_back(handler);
        if (_indexed) ++_counts[handler];
    }

    // Removes the most recent equal entry; does nothing when there is none.
    template <auto Method, class T>
    void Unsubscribe(T* instance) {
        const Handler wanted{instance, &Thunk<Method, T>};
        const std::optional<size_t> at = Find(wanted);
        if (!at) return;
        Detach();
        Erase(*at);
    }

    void Clear() {
        Detach();
        _handlers.clear();
        _begin = 0;
        _counts.clear();
        _indexed = false;
    }

    void Raise(Args... args) {
        ++_raising;
        const Handler* handlers = _handlers.data() + _begin;
        const size_t count = _handlers.size() - _begin;
        for (size_t i = 0; i < count; ++i) handlers[i].thunk(handlers[i].instance, args...);
        if (--_raising == 0) _retired.clear();
    }

    size_t handlerCount() const { return _handlers.size() - _begin; }

private:
    struct Handler {
        void* instance;
        void (*thunk)(void*, Args...);
        friend bool operator==(const Handler&, const Handler&) = default;
    };
    struct HandlerHash {
        size_t operator()(const Handler& h) const {
            const size_t a = std::hash<const void*>{}(h.instance);
            const size_t b = std::hash<std::uintptr_t>{}(reinterpret_cast<std::uintptr_t>(h.thunk));
            return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
        }
    };

    // Short lists are searched from the back. A long one keeps a count of each entry, so that
    // one held once is looked for from both ends: taking a crowd of subscribers down in the
    // order they came, or the reverse, then costs each of them a step instead of the list.
    static constexpr size_t kIndexedFrom = 32;

    template <auto Method, class T>
    static void Thunk(void* instance, Args... args) {
        (static_cast<T*>(instance)->*Method)(args...);
    }

    std::optional<size_t> Find(const Handler& wanted) {
        const size_t end = _handlers.size();
        if (end == _begin) return std::nullopt;
        // The last entry first: lists often let go of their newest entry first.
        if (_handlers[end - 1] == wanted) {
            if (_indexed) Counted(end - 1, _counts.find(wanted));
            return end - 1;
        }
        if (!_indexed && end - _begin < kIndexedFrom) {
            for (size_t i = end - 1; i-- > _begin;) {
                if (_handlers[i] == wanted) return i;
            }
            return std::nullopt;
        }
        if (!_indexed) {
            _indexed = true;
            _counts.reserve(end - _begin);
            for (size_t i = _begin; i < end; ++i) ++_counts[_handlers[i]];
        }
        const auto it = _counts.find(wanted);
        if (it == _counts.end()) return std::nullopt;
        if (it->second == 1) {
            for (size_t low = _begin, high = end - 1; low < high; ++low) {
                if (_handlers[--high] == wanted) return Counted(high, it);
                if (_handlers[low] == wanted) return Counted(low, it);
            }
            return std::nullopt;
        }
        for (size_t i = end - 1; i-- > _begin;) {
            if (_handlers[i] == wanted) return Counted(i, it);
        }
        return std::nullopt;
    }

    template <class It>
    size_t Counted(size_t at, It it) {
        if (--it->second == 0) _counts.erase(it);
        return at;
    }

    // Closes the gap from the nearer end: an entry near the front moves the ones before it up
    // and leaves a dead slot at the front, reclaimed once the dead outnumber the live.
    void Erase(size_t at) {
        if (at - _begin < _handlers.size() - 1 - at) {
            std::move_backward(_handlers.begin() + std::ptrdiff_t(_begin), _handlers.begin() + std::ptrdiff_t(at),
                               _handlers.begin() + std::ptrdiff_t(at + 1));
            ++_begin;
            if (_begin > _handlers.size() - _begin) {
                _handlers.erase(_handlers.begin(), _handlers.begin() + std::ptrdiff_t(_begin));
                _begin = 0;
            }
        } else {
            _handlers.erase(_handlers.begin() + std::ptrdiff_t(at));
        }
    }

    // A raise in progress reads the buffer it started with: a change made meanwhile works on a
    // copy, and the old buffer stays alive until the outermost raise returns.
    void Detach() {
        if (_raising == 0) return;
        _retired.push_back(std::move(_handlers));
        _handlers = _retired.back();
    }

    std::vector<Handler> _handlers;  // the live entries are those from _begin on
    size_t _begin = 0;
    std::vector<std::vector<Handler>> _retired;
    std::unordered_map<Handler, uint32_t, HandlerHash> _counts;  // kept once the list grew long
    bool _indexed = false;
    int _raising = 0;
};

}  // namespace engine
