/*
 * Supplies two-component float arithmetic by value, with results returned as new vectors and only
 * the compound assignments changing their operand. Length, Distance and Normalized all build on
 * LengthSquared, which needs no square root and so suits plain comparisons.
 */
#pragma once

#include "core/math/MathUtils.h"

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    // Explicit, so a lone float never turns into a vector silently.
    constexpr explicit Vector2(float value) : x(value), y(value) {}
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Exact comparison, no tolerance.
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Component-wise product, not a dot product: (2, 3) * (4, 5) is (8, 15).
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }

    // In place; each returns a copy of the new value.
    constexpr Vector2 operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2 operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2 operator*=(float s) { x *= s; y *= s; return *this; }

    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Normalised copy; a vector whose squared length is below the threshold
    // comes back unchanged.
    Vector2 Normalized() const {
        const float s = LengthSquared();
        // Avoids dividing by a length near zero; callers cannot assume the result has unit length.
        if (s < kNormalizeThreshold) return *this;
        const float len = std::sqrt(s);
        return {x / len, y / len};
    }

    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Length(); }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
// Takes a copy, so the caller's vector stays as it was.
inline Vector2 Normalize(Vector2 v) { return v.Normalized(); }
