#pragma once

#include "core/math/Vector2.h"

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr explicit Vector3(float value) : x(value), y(value), z(value) {}
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(const Vector2& v, float z_) : x(v.x), y(v.y), z(z_) {}

    // Exact comparison, no tolerance (a NaN component makes vectors unequal).
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    // Every sign flipped: 0 becomes -0.
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    // Component-wise product.
    constexpr Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }

    // In place; each returns a copy of the new value.
    constexpr Vector3 operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3 operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3 operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3 operator*=(const Vector3& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }
    constexpr Vector3 operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Normalised copy; a vector whose squared length is below the threshold
    // comes back unchanged (a vector of length 0.03 is not normalised).
    Vector3 Normalized() const {
        const float s = LengthSquared();
        if (s < kNormalizeThreshold) return *this;
        const float len = std::sqrt(s);
        return {x / len, y / len, z / len};
    }
    // Normalises in place and returns a copy.
    Vector3 Normalize() { *this = Normalized(); return *this; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // a + (b - a) * t per component; t is not clamped.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static constexpr float MaxComponent(const Vector3& v) {
        const float m = v.x > v.y ? v.x : v.y;
        return m > v.z ? m : v.z;
    }

    // Directions: up is +y, right +x, forward -z.
    static const Vector3 Up;
    static const Vector3 Down;
    static const Vector3 Right;
    static const Vector3 Left;
    static const Vector3 Forward;
    static const Vector3 Back;
    static const Vector3 One;
    static const Vector3 Zero;
};

inline constexpr Vector3 Vector3::Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Forward{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::Back{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::Zero{0.0f, 0.0f, 0.0f};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Normalised copy of the argument (taken by value; the caller's vector is not changed).
inline Vector3 Normalize(Vector3 v) { return v.Normalized(); }
