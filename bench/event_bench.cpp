// The cost of raising an event against a plain loop over std::function and Boost.Signals2, and
// of a crowd of listeners leaving an event in the order they came and in the reverse.
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include "game/flow/events/event.h"

namespace {

// Adds to a total so that each call leaves a result while the work stays tiny, and the cost of
// dispatch dominates.
struct Listener {
    int total = 0;
    void OnValue(int value) { total += value; }
};

void RaiseEvent(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    wirecity::Event<int> event;
    // Sized once and never grown, because the event keeps working with the addresses of the
    // elements.
    std::vector<Listener> listeners(handlers);
    for (auto& l : listeners) event.Subscribe<&Listener::OnValue>(&l);
    for (auto _ : state) {
        event.Raise(1);
        // Makes the compiler treat the totals as visible in memory, so it can't fold the additions
        // of several iterations into one.
        benchmark::ClobberMemory();
    }
    // Reading the front needs at least one listener; the smallest size registered below is 1.
    benchmark::DoNotOptimize(listeners.front().total);
}

void RaiseStdFunctionLoop(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::vector<Listener> listeners(handlers);
    std::vector<std::function<void(int)>> functions;
    // The lambda holds only a reference and calls the same method as the other two benchmarks, so
    // what differs is the way the call is dispatched.
    for (auto& l : listeners) functions.emplace_back([&l](int v) { l.OnValue(v); });
    for (auto _ : state) {
        for (auto& f : functions) f(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front().total);
}

void RaiseBoostSignals2(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::vector<Listener> listeners(handlers);
    // With its default settings the signal is thread-safe, so its time includes locking that the
    // plain loop doesn't have.
    boost::signals2::signal<void(int)> signal;
    for (auto& l : listeners) signal.connect([&l](int v) { l.OnValue(v); });
    for (auto _ : state) {
        signal(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front().total);
}

// Subscribes every listener, then takes them off again, first to last or last to first.
void Teardown(benchmark::State& state, bool reversed) {
    const int handlers = static_cast<int>(state.range(0));
    std::vector<Listener> listeners(handlers);
    for (auto _ : state) {
        // A new event for each iteration. Subscribing is timed too, but it is the same in both
        // directions, so the difference between the two results comes from the order of leaving.
        wirecity::Event<int> event;
        for (auto& l : listeners) event.Subscribe<&Listener::OnValue>(&l);
        if (reversed) {
            // Dereferencing the reverse iterator and taking the address gives the same pointer
            // that was subscribed.
            for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) event.Unsubscribe<&Listener::OnValue>(&*it);
        } else {
            for (auto& l : listeners) event.Unsubscribe<&Listener::OnValue>(&l);
        }
        benchmark::DoNotOptimize(event.handlerCount());
    }
    // Gives the library the size against which it fits the growth in time.
    state.SetComplexityN(state.range(0));
}

// These wrappers fix the direction, so each order is registered and fitted separately.
void TeardownInOrder(benchmark::State& state) { Teardown(state, false); }
void TeardownReversed(benchmark::State& state) { Teardown(state, true); }

}  // namespace

BENCHMARK(TeardownInOrder)->Name("Teardown/InOrder")->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(TeardownReversed)->Name("Teardown/Reversed")->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(RaiseEvent)->Name("Raise/Event")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(RaiseStdFunctionLoop)->Name("Raise/StdFunctionLoop")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(RaiseBoostSignals2)->Name("Raise/BoostSignals2")->Arg(1)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
