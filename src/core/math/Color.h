#pragma once

#include <cstdint>

// Four floats r, g, b, a, nominally 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // Opaque white.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Red = value / 255, green = blue = 0; alpha 0 when transparent is set, else 1.
    constexpr Color(std::uint8_t value, bool transparent)
        : r(static_cast<float>(value) / 255.0f), g(0.0f), b(0.0f), a(transparent ? 0.0f : 1.0f) {}

    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // In place; returns a copy of the new value.
    constexpr Color operator+=(const Color& o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }

    // a + t * (b - a) per component; t is not clamped.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) { return from + (to - from) * t; }
};

// The ship's alarm red (each translation unit holds its own copy).
constexpr Color kAlarmRed{1.0f, 0.05f, 0.05f, 1.0f};
