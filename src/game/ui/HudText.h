#pragma once

#include "core/math/Vector2.h"

#include <cstdint>
#include <string>

namespace Tarnex {

// A fraction as a whole percentage: value x 100 in single precision,
// truncated toward zero, then "%" (0.999 -> "99%", 1.0 -> "100%").
std::string PercentageText(float value);

// The burst-pipe counter: empty for 0 or less, else two digits at least,
// zero-padded (3 -> "03", 12 -> "12", 120 -> "120").
std::string BurstCounterText(std::int32_t count);

// The size of a panel behind text lines: widest line and summed heights,
// grown from a start value.
struct PanelAccumulator {
    Vector2 size;
    void Add(const Vector2& textSize);
    // The backing sprite's size: 100 units wider than the widest line.
    Vector2 PanelSize() const { return {size.x + 100.0f, size.y}; }
};

} // namespace Tarnex
