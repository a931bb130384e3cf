/*
 * Turns a tick counter, SDL's or one handed in, into nanoseconds by splitting each reading into
 * whole seconds and a remainder.
 */
#include "platform/Clock.h"

#include <SDL2/SDL.h>

#include <utility>

namespace platform {

namespace {
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000ull;
}

std::int64_t CounterToNanoseconds(std::uint64_t counter, std::uint64_t frequency) {
    if (frequency == 0) return 0;
    const std::uint64_t whole = counter / frequency;
    const std::uint64_t part = counter % frequency;
    // At 3 ticks per second, 10 ticks are 3 whole seconds and 1 tick over: 3000000000 + 1000000000
    // / 3 = 3333333333.
    return static_cast<std::int64_t>(whole * kNanosecondsPerSecond + (part * kNanosecondsPerSecond) / frequency);
}

Clock::Clock()
    : m_Counter([] { return static_cast<std::uint64_t>(SDL_GetPerformanceCounter()); }),
      m_Frequency(SDL_GetPerformanceFrequency()) {}

Clock::Clock(Counter counter, std::uint64_t frequency) : m_Counter(std::move(counter)), m_Frequency(frequency) {}

std::int64_t Clock::NowNanoseconds() const { return CounterToNanoseconds(m_Counter(), m_Frequency); }

} // namespace platform
