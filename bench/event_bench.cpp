// The cost of raising an event against a plain loop over std::function and Boost.Signals2.
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include "game/flow/events/event.h"

namespace {

struct Listener {
    int total = 0;
    void OnValue(int value) { total += value; }
};

void RaiseEvent(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    wirecity::Event<int> event;
    std::vector<Listener> listeners(handlers);
    for (auto& l : listeners) event.Subscribe<&Listener::OnValue>(&l);
    for (auto _ : state) {
        event.Raise(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front().total);
}

void RaiseStdFunctionLoop(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::vector<Listener> listeners(handlers);
    std::vector<std::function<void(int)>> functions;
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
    boost::signals2::signal<void(int)> signal;
    for (auto& l : listeners) signal.connect([&l](int v) { l.OnValue(v); });
    for (auto _ : state) {
        signal(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front().total);
}

}  // namespace

BENCHMARK(RaiseEvent)->Name("Raise/Event")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(RaiseStdFunctionLoop)->Name("Raise/StdFunctionLoop")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(RaiseBoostSignals2)->Name("Raise/BoostSignals2")->Arg(1)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
