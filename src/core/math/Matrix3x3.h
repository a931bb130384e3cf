/*
 * Holds a 3x3 matrix with its row-vector transform, product and transpose, all constexpr. The
 * conversion from Matrix4x4 is the exception: its body needs that type's full definition, so only
 * a forward declaration stands here. Operations return new values and leave their operands alone.
 */
#pragma once

#include "core/math/Vector3.h"

struct Matrix4x4;

// Nine floats, element mIJ at index 3I + J. A vector v transforms as
// v'J = x*m0J + y*m1J + z*m2J.
struct Matrix3x3 {
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 1.0f;

    // Identity.
    constexpr Matrix3x3() = default;
    constexpr Matrix3x3(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
                        float a22)
        : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21), m22(a22) {}
    // The upper-left 3x3 of m.
    explicit Matrix3x3(const Matrix4x4& m);

    static constexpr Matrix3x3 Identity() { return {}; }

    // Exact comparison without a tolerance: one rounding difference makes two matrices unequal,
    // and so does a NaN.
    constexpr bool operator==(const Matrix3x3& o) const {
        return m00 == o.m00 && m01 == o.m01 && m02 == o.m02 && m10 == o.m10 && m11 == o.m11 && m12 == o.m12 &&
               m20 == o.m20 && m21 == o.m21 && m22 == o.m22;
    }
    constexpr bool operator!=(const Matrix3x3& o) const { return !(*this == o); }

    constexpr Vector3 operator*(const Vector3& v) const {
        return {v.x * m00 + v.y * m10 + v.z * m20, v.x * m01 + v.y * m11 + v.z * m21,
                v.x * m02 + v.y * m12 + v.z * m22};
    }

    // Same order rule as Matrix4x4: (A * B) transforms by B first, then by A.
    constexpr Matrix3x3 operator*(const Matrix3x3& o) const {
        // Each element is a row of b times a column of a. For a row vector v(ba) = (vb)a, which is
        // why B acts first.
        const Matrix3x3& a = *this;
        const Matrix3x3& b = o;
        return {b.m00 * a.m00 + b.m01 * a.m10 + b.m02 * a.m20, b.m00 * a.m01 + b.m01 * a.m11 + b.m02 * a.m21,
                b.m00 * a.m02 + b.m01 * a.m12 + b.m02 * a.m22, b.m10 * a.m00 + b.m11 * a.m10 + b.m12 * a.m20,
                b.m10 * a.m01 + b.m11 * a.m11 + b.m12 * a.m21, b.m10 * a.m02 + b.m11 * a.m12 + b.m12 * a.m22,
                b.m20 * a.m00 + b.m21 * a.m10 + b.m22 * a.m20, b.m20 * a.m01 + b.m21 * a.m11 + b.m22 * a.m21,
                b.m20 * a.m02 + b.m21 * a.m12 + b.m22 * a.m22};
    }

    // For a pure rotation this is also the inverse.
    static constexpr Matrix3x3 Transpose(const Matrix3x3& m) {
        return {m.m00, m.m10, m.m20, m.m01, m.m11, m.m21, m.m02, m.m12, m.m22};
    }
};
