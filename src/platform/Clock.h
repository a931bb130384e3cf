#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Counter ticks to nanoseconds with integer arithmetic only, exact and free of
// overflow for any counter reading: (c / f) * 1e9 + ((c % f) * 1e9) / f.
// A frequency of 0 gives 0.
std::int64_t CounterToNanoseconds(std::uint64_t counter, std::uint64_t frequency);

// The monotonic high-resolution clock. By default it reads SDL's performance
// counter (no SDL_Init needed); tests hand in a counter of their own.
class Clock {
public:
    using Counter = std::function<std::uint64_t()>;

    Clock();
    Clock(Counter counter, std::uint64_t frequency);

    // The current reading in nanoseconds.
    std::int64_t NowNanoseconds() const;
    std::uint64_t Frequency() const { return m_Frequency; }

private:
    Counter m_Counter;
    std::uint64_t m_Frequency;
};

} // namespace platform
