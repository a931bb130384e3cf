// The type-keyed event bus: one frame's worth of key events (256 publishes)
// to four handlers, with the heap allocations the publishes make.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "core/BusEvents.h"
#include "core/EventBus.h"

namespace {
long g_allocations = 0;
} // namespace

// Counting replacements of the global allocation functions, over malloc; the
// compiler cannot see that they pair up.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct KeyCounter {
    long seen = 0;
    void OnKey(Tarnex::KeyEvent& key) { seen += key.GetType(); }
};

void BM_EventBus_256KeyPublishesTo4Handlers(benchmark::State& state) {
    Event::EventBus bus;
    KeyCounter handlers[4];
    for (KeyCounter& h : handlers)
        bus.Subscribe(&h, &KeyCounter::OnKey);
    bus.Publish(Tarnex::KeyEvent(0, 0)); // the type's list exists from here on
    const long before = g_allocations;
    for (auto _ : state) {
        for (int key = 0; key < 256; ++key)
            bus.Publish(Tarnex::KeyEvent(key, 0));
        benchmark::DoNotOptimize(handlers[0].seen);
    }
    state.counters["allocs/publish"] =
        static_cast<double>(g_allocations - before) / (256.0 * static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_EventBus_256KeyPublishesTo4Handlers);

} // namespace
