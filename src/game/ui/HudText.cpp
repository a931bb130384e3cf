#include "game/ui/HudText.h"

#include <algorithm>
#include <cstdio>

namespace Tarnex {

std::string PercentageText(float value) {
    float percent = value * 100.0f;
    // Out of the integer range (or NaN) the cast would be undefined.
    if (!(percent > -2.0e9f))
        percent = percent < 0.0f ? -2.0e9f : 0.0f;
    else if (percent > 2.0e9f)
        percent = 2.0e9f;
    return std::to_string(static_cast<std::int32_t>(percent)) + "%";
}

std::string BurstCounterText(std::int32_t count) {
    if (count <= 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(count));
    return text;
}

void PanelAccumulator::Add(const Vector2& textSize) {
    size.x = std::max(size.x, textSize.x);
    size.y += textSize.y;
}

} // namespace Tarnex
