/*
 * Measures the seconds between calls to Tick and sums them into a running total. The scaled delta
 * is worked out on request from the last tick, the time scale and a process-wide active flag, so a
 * change of either takes effect without another Tick.
 */
#include "core/FrameTimer.h"

#include <utility>

namespace {

bool g_GameActive = true;

} // namespace

FrameTimer::FrameTimer() : FrameTimer(platform::Clock()) {}

FrameTimer::FrameTimer(platform::Clock clock) : m_Clock(std::move(clock)), m_LastTick(m_Clock.NowNanoseconds()) {}

void FrameTimer::Tick() {
    const std::int64_t now = m_Clock.NowNanoseconds();
    m_Delta = static_cast<double>(now - m_LastTick) / 1000000000.0;
    m_LastTick = now;
    m_Total += m_Delta;
}

double FrameTimer::GetScaledDelta() const {
    // An inactive game zeroes the factor only here; m_Total keeps growing.
    const double factor = IsGameActive() ? static_cast<double>(m_TimeScale) : 0.0;
    const double product = factor * m_Delta;
    return kMaxScaledDelta < product ? kMaxScaledDelta : product;
}

float FrameTimer::GetTimeScale() const { return IsGameActive() ? m_TimeScale : 0.0f; }

FrameTimer& GetFrameTimer() {
    static FrameTimer timer;
    return timer;
}

namespace {

// Builds the timer with the other globals, before main, rather than at its first use.
[[maybe_unused]] const FrameTimer& g_FrameTimerAtStartUp = GetFrameTimer();

} // namespace

bool IsGameActive() { return g_GameActive; }

void SetGameActive(bool active) { g_GameActive = active; }
