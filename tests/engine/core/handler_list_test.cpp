#include "engine/core/handler_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// What a list should call, kept the plain way: entries in the order added, a removal taking the
// most recent equal one.
struct Model {
    std::vector<std::pair<int, int>> entries;  // (listener, method)
    void Add(int listener, int method) { entries.emplace_back(listener, method); }
    void Remove(int listener, int method) {
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i] == std::pair(listener, method)) {
                entries.erase(entries.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }
};

struct Listener;
struct Board {
    HandlerList<int> list;
    std::vector<Listener> listeners;
    std::vector<std::pair<int, int>> calls;
};

struct Listener {
    Board* board = nullptr;
    int id = 0;
    void OnA(int) { board->calls.emplace_back(id, 0); }
    void OnB(int) { board->calls.emplace_back(id, 1); }
};

void Add(Board& b, Model& m, int listener, int method) {
    Listener* l = &b.listeners[size_t(listener)];
    if (method == 0) b.list.Subscribe<&Listener::OnA>(l);
    else b.list.Subscribe<&Listener::OnB>(l);
    m.Add(listener, method);
}

void Remove(Board& b, Model& m, int listener, int method) {
    Listener* l = &b.listeners[size_t(listener)];
    if (method == 0) b.list.Unsubscribe<&Listener::OnA>(l);
    else b.list.Unsubscribe<&Listener::OnB>(l);
    m.Remove(listener, method);
}

void ExpectSame(Board& b, const Model& m, const std::string& where) {
    b.calls.clear();
    b.list.Raise(0);
    EXPECT_EQ(b.calls, m.entries) << where;
    EXPECT_EQ(b.list.handlerCount(), m.entries.size()) << where;
}

void Seat(Board& b, int listeners) {
    b.listeners.resize(size_t(listeners));
    for (int i = 0; i < listeners; ++i) b.listeners[size_t(i)] = {&b, i};
}

// Long lists count their entries and take removals from the nearer end; whatever the order of
// removal, the calls stay those of the plain list.
TEST(HandlerList, LongListsRemoveInAnyOrderAsThePlainListDoes) {
    enum class Order { AsAdded, Reversed, FromTheMiddle, Shuffled };
    for (const Order order : {Order::AsAdded, Order::Reversed, Order::FromTheMiddle, Order::Shuffled}) {
        for (const int count : {5, 40, 300}) {
            Board b;
            Seat(b, count);
            Model m;
            for (int i = 0; i < count; ++i) Add(b, m, i, i % 2);
            std::vector<int> removal(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) removal[size_t(i)] = i;
            if (order == Order::Reversed) std::reverse(removal.begin(), removal.end());
            if (order == Order::FromTheMiddle) {
                std::stable_sort(removal.begin(), removal.end(),
                                 [count](int x, int y) { return std::abs(2 * x - count) < std::abs(2 * y - count); });
            }
            if (order == Order::Shuffled) std::shuffle(removal.begin(), removal.end(), std::mt19937(7));
            for (size_t k = 0; k < removal.size(); ++k) {
                Remove(b, m, removal[k], removal[k] % 2);
                if (k % 7 == 0) ExpectSame(b, m, "order " + std::to_string(int(order)) + ", " + std::to_string(count) +
                                                     " entries, after " + std::to_string(k + 1) + " removals");
            }
            ExpectSame(b, m, "emptied");
            Add(b, m, 0, 0);
            ExpectSame(b, m, "refilled");
        }
    }
}

// Equal entries, entries never added and adds among the removals, past the length where the
// list starts counting: a removal still takes the most recent equal entry.
TEST(HandlerList, RandomAddsAndRemovesWithRepeatsMatchThePlainList) {
    Board b;
    Seat(b, 12);
    Model m;
    std::mt19937 random(3);
    for (int step = 0; step < 4000; ++step) {
        const int listener = int(random() % 12);
        const int method = int(random() % 2);
        // Grow towards about a hundred entries, then shrink to none, twice.
        const bool growing = (step / 1000) % 2 == 0;
        if (random() % 10 < (growing ? 7u : 3u)) Add(b, m, listener, method);
        else Remove(b, m, listener, method);
        if (step % 13 == 0) ExpectSame(b, m, "step " + std::to_string(step));
    }
    ExpectSame(b, m, "end");
}

struct Remover {
    HandlerList<int>* list = nullptr;
    std::vector<Remover>* all = nullptr;
    std::vector<int>* calls = nullptr;
    int id = 0;
    // The first to be called takes every listener off, itself among them.
    void OnValue(int) {
        calls->push_back(id);
        for (Remover& r : *all) list->Unsubscribe<&Remover::OnValue>(&r);
    }
};

TEST(HandlerList, ALongListEmptiedDuringARaiseIsStillCalledWholeByIt) {
    HandlerList<int> list;
    std::vector<Remover> all(100);
    std::vector<int> calls;
    for (int i = 0; i < 100; ++i) {
        all[size_t(i)] = {&list, &all, &calls, i};
        list.Subscribe<&Remover::OnValue>(&all[size_t(i)]);
    }
    list.Raise(1);
    ASSERT_EQ(calls.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(calls[size_t(i)], i);
    EXPECT_EQ(list.handlerCount(), 0u);
    calls.clear();
    list.Raise(2);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace engine
