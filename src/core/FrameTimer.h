#pragma once

#include <cstdint>

#include "platform/Clock.h"

// The program's one frame clock. The frame step ticks it once per frame; the
// delta between the last two ticks is the raw delta, and the scaled delta
// (time scale x delta, 0 while the game is not active, at most 0.1 s) is the
// game's delta.
class FrameTimer {
public:
    // Longest step of game time per frame, in seconds.
    static constexpr double kMaxScaledDelta = 0.1;

    // Reads the platform's performance counter.
    FrameTimer();
    // Reads the given clock (tests hand in a clock they move by hand).
    explicit FrameTimer(platform::Clock clock);

    // Advances: delta = time since the last tick (at first: since construction).
    void Tick();

    // Raw seconds between the last two ticks: not scaled, capped or paused.
    double GetDelta() const { return m_Delta; }
    // Sum of all deltas since construction.
    double GetTotalTime() const { return m_Total; }
    // min(0.1, time scale x delta) while the game is active, else 0.
    double GetScaledDelta() const;
    // The time scale while the game is active, else 0.
    float GetTimeScale() const;
    void SetTimeScale(float scale) { m_TimeScale = scale; }

private:
    platform::Clock m_Clock;
    std::int64_t m_LastTick = 0; // nanoseconds
    double m_Total = 0.0;
    double m_Delta = 0.0;
    float m_TimeScale = 1.0f;
};

// The process's frame timer, built with the program's globals (so the first
// frame's delta spans the whole start-up).
FrameTimer& GetFrameTimer();

// The process-wide game-active flag, true at start. While it is false game
// time stands still and the systems that test it skip their work.
bool IsGameActive();
void SetGameActive(bool active);
