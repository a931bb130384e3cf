/*
 * Comparison helpers that return an AssertionResult, so EXPECT_TRUE can print the values that
 * differed and not just "false". Every check takes an absolute tolerance.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/math/Math.h"

// Tolerant comparisons for math tests, with readable failure messages.
namespace math_expect {

inline std::string Str(const Vector3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

inline std::string Str(const Quaternion& q) {
    std::ostringstream s;
    s << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return s.str();
}

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    // The bound is inclusive, and a NaN component fails because its comparison is false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Str(actual) << " is not near " << Str(expected);
}

// Two quaternions that stand for the same rotation (q and -q alike).
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f) {
    // Normalised first, so a difference in length alone does not count.
    const Quaternion na = a.Normalized();
    const Quaternion nb = b.Normalized();
    const float dot = na.x * nb.x + na.y * nb.y + na.z * nb.z + na.w * nb.w;
    // The dot product is the cosine of half the angle between the rotations, so the default
    // tolerance lets about half a degree pass.
    if (std::fabs(std::fabs(dot) - 1.0f) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " and " << Str(b) << " are different rotations";
}

inline ::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-5f) {
    const auto a = actual.ToElements();
    const auto e = expected.ToElements();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Written as a negated <= so that a NaN element is reported as a mismatch.
        if (!(std::fabs(a[i] - e[i]) <= tolerance)) {
            // Row and column come from the flat index: i = 6 prints m12.
            return ::testing::AssertionFailure()
                   << "element m" << i / 4 << i % 4 << " is " << a[i] << ", expected " << e[i];
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace math_expect
