#pragma once

#include <cmath>
#include <cstdint>

// Scalar helpers and constants shared by the math types. All arithmetic is
// single-precision; angles at every interface are in degrees.

inline constexpr float kPi = 3.1415927f;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.295776f;

// Below this squared length a vector is left as it is by the normalisers.
inline constexpr float kNormalizeThreshold = 0.001f;

constexpr float ToRadians(float degrees) { return degrees * kDegToRad; }
constexpr float ToDegrees(float radians) { return radians * kRadToDeg; }

// Clears the sign bit (so -0 becomes 0 and a NaN keeps its payload).
inline float Abs(float value) { return std::fabs(value); }

// To [0, 1]; a NaN gives 0.
constexpr float Saturate(float value) {
    if (!(value > 0.0f)) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

constexpr float Clamp(float value, float min, float max) {
    if (min > value) return min;
    if (value > max) return max;
    return value;
}

constexpr float Lerp(float a, float b, float t) { return (b - a) * t + a; }

// Same as Lerp with the fraction as the middle argument.
constexpr float Interpolate(float a, float t, float b) { return (b - a) * t + a; }

// Toward zero.
inline float Truncate(float value) { return std::trunc(value); }

// Cycles a selection: below min wraps to max, above max wraps to min.
constexpr int Wrap(int value, int min, int max) {
    if (value < min) return max;
    if (value > max) return min;
    return value;
}
