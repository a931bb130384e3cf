/*
 * Checks the conversion of counter ticks to nanoseconds, then a clock fed by a hand-set counter
 * and one on the system counter.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ClockTest, CounterToNanosecondsIsExactWithoutOverflow) {
    struct Case {
        std::uint64_t counter;
        std::uint64_t frequency;
        std::int64_t nanoseconds;
    };
    // The last row has a frequency of 0, which must give 0 instead of dividing by it.
    const Case cases[] = {
        {0, 10000000, 0},
        {1, 3, 333333333},                 // the remainder is scaled before dividing
        {10000001, 10000000, 1000000100},  // 10 MHz
        {1234567890123ull, 1000000000, 1234567890123},
        // 1e9 seconds of a 3 MHz counter: counter * 1e9 alone would overflow 64 bits.
        {3000000000000001ull, 3000000, 1000000000000000333ll},
        {5, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CounterToNanoseconds(c.counter, c.frequency), c.nanoseconds) << c.counter;
    }
}

TEST(ClockTest, InjectedCounterAndSystemCounterAdvance) {
    std::uint64_t ticks = 0;
    // The lambda holds ticks by reference, so assigning to it moves the clock: 1500 ticks at 1000
    // per second are 1.5 s.
    const platform::Clock fake([&ticks] { return ticks; }, 1000);
    EXPECT_EQ(fake.NowNanoseconds(), 0);
    ticks = 1500;
    EXPECT_EQ(fake.NowNanoseconds(), 1500000000);

    const platform::Clock system;
    EXPECT_GT(system.Frequency(), 0u);
    const std::int64_t a = system.NowNanoseconds();
    const std::int64_t b = system.NowNanoseconds();
    // Two quick reads may fall on the same tick, so equal is allowed.
    EXPECT_GE(b, a);
}
