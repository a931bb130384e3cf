#include "core/FrameTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// A frame timer on a clock the test moves by hand, in nanoseconds. Restores
// the game-active flag that a test changes.
class FrameTimerTest : public testing::Test {
protected:
    void TearDown() override { SetGameActive(true); }

    void Frame(double seconds) {
        now += static_cast<std::uint64_t>(seconds * 1e9 + 0.5);
        timer.Tick();
    }

    std::uint64_t now = 5000000000ull; // declared before the timer, which reads it at construction
    FrameTimer timer{platform::Clock([this] { return now; }, 1000000000)};
};

} // namespace

TEST_F(FrameTimerTest, TickMeasuresFromConstructionAndSumsTheTotal) {
    EXPECT_EQ(timer.GetDelta(), 0.0);
    EXPECT_EQ(timer.GetTotalTime(), 0.0);
    Frame(0.5); // the first delta spans everything since construction
    EXPECT_DOUBLE_EQ(timer.GetDelta(), 0.5);
    Frame(0.016);
    EXPECT_DOUBLE_EQ(timer.GetDelta(), 0.016);
    EXPECT_DOUBLE_EQ(timer.GetTotalTime(), 0.516);
}

TEST_F(FrameTimerTest, ScaledDeltaIsScaledAndCappedRawDeltaIsNot) {
    struct Case {
        float scale;
        double frame;
        double scaled;
    };
    const Case cases[] = {
        {1.0f, 0.25, 0.1},    // a long frame advances game time by at most 0.1 s
        {0.5f, 0.15, 0.075},
        {1.0f, 0.05, 0.05},
        {0.0f, 0.05, 0.0},    // paused
        {2.0f, 0.06, 0.1},    // the cap applies after scaling
    };
    for (const Case& c : cases) {
        timer.SetTimeScale(c.scale);
        Frame(c.frame);
        EXPECT_DOUBLE_EQ(timer.GetScaledDelta(), c.scaled) << c.scale << " x " << c.frame;
        EXPECT_DOUBLE_EQ(timer.GetDelta(), c.frame);
        EXPECT_EQ(timer.GetTimeScale(), c.scale);
    }
}

TEST_F(FrameTimerTest, InactiveGameStopsGameTimeButNotRawTime) {
    SetGameActive(false);
    Frame(0.05);
    EXPECT_FALSE(IsGameActive());
    EXPECT_EQ(timer.GetScaledDelta(), 0.0);
    EXPECT_EQ(timer.GetTimeScale(), 0.0f);
    EXPECT_DOUBLE_EQ(timer.GetDelta(), 0.05);
    EXPECT_DOUBLE_EQ(timer.GetTotalTime(), 0.05);

    // The scale set while inactive takes effect once the game is active again.
    timer.SetTimeScale(0.5f);
    EXPECT_EQ(timer.GetTimeScale(), 0.0f);
    SetGameActive(true);
    EXPECT_EQ(timer.GetTimeScale(), 0.5f);
    EXPECT_DOUBLE_EQ(timer.GetScaledDelta(), 0.025);
}

// The process timer reads the real clock in the right unit: a 30 ms pause is
// a delta of 30 ms, not of 30 s or 30 us (nor nothing).
TEST(FrameTimerGlobalTest, ProcessTimerMeasuresRealSecondsAndTheGameStartsActive) {
    EXPECT_TRUE(IsGameActive());
    FrameTimer& timer = GetFrameTimer();
    timer.Tick();
    const double total = timer.GetTotalTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    timer.Tick();
    EXPECT_GE(timer.GetDelta(), 0.030);
    EXPECT_LT(timer.GetDelta(), 10.0);
    EXPECT_DOUBLE_EQ(timer.GetTotalTime(), total + timer.GetDelta());
}
