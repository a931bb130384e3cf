#pragma once

#include <array>
#include <bit>

#include "core/math/Matrix3x3.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"

// Sixteen floats, element mIJ at index 4I + J.
//
// Convention: a point p transforms as p'J = x*m0J + y*m1J + z*m2J + m3J (the
// translation lives in m30, m31, m32; a direction omits the m3J term). The
// product A * B is (A * B)IJ = sum over K of BIK * AKJ, so transforming by
// A * B applies B first and then A: a world matrix T * R * S scales, rotates,
// then translates.
//
// The rotation builders FromQuaternion and FromEulerAngles (and
// Quaternion::FromMatrix) use the transposed order: under the point rule,
// FromQuaternion(q) rotates by the inverse of q, so a world matrix takes
// Transpose(FromQuaternion(q)). LookAt, Perspective and Orthographic follow the
// point rule directly.
struct Matrix4x4 {
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f, m03 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f, m13 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 1.0f, m23 = 0.0f;
    float m30 = 0.0f, m31 = 0.0f, m32 = 0.0f, m33 = 1.0f;

    using Elements = std::array<float, 16>;

    // Identity.
    constexpr Matrix4x4() = default;
    // Elements in storage order m00, m01, ..., m33.
    constexpr Matrix4x4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
                        float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33)
        : m00(a00), m01(a01), m02(a02), m03(a03), m10(a10), m11(a11), m12(a12), m13(a13), m20(a20), m21(a21),
          m22(a22), m23(a23), m30(a30), m31(a31), m32(a32), m33(a33) {}
    // Embeds m: m03 = m13 = m23 = m30 = m31 = m32 = 0, m33 = 1.
    constexpr explicit Matrix4x4(const Matrix3x3& m)
        : m00(m.m00), m01(m.m01), m02(m.m02), m10(m.m10), m11(m.m11), m12(m.m12), m20(m.m20), m21(m.m21),
          m22(m.m22) {}

    // The sixteen elements in storage order (element mIJ at 4I + J).
    constexpr Elements ToElements() const { return std::bit_cast<Elements>(*this); }
    static constexpr Matrix4x4 FromElements(const Elements& e) { return std::bit_cast<Matrix4x4>(e); }
    // Element access by row I and column J.
    constexpr float At(int i, int j) const { return ToElements()[static_cast<std::size_t>(4 * i + j)]; }
    // Pointer to the sixteen floats, for uploading (stored order, no transpose).
    const float* Data() const { return &m00; }

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

    constexpr bool operator==(const Matrix4x4& o) const { return ToElements() == o.ToElements(); }
    constexpr bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // this * other: transforms by other first, then by this.
    Matrix4x4 operator*(const Matrix4x4& other) const;
    // Stores this * other into this.
    Matrix4x4& operator*=(const Matrix4x4& other);

    // Point transform (w = 1).
    constexpr Vector3 operator*(const Vector3& p) const {
        return {p.x * m00 + p.y * m10 + p.z * m20 + m30, p.x * m01 + p.y * m11 + p.z * m21 + m31,
                p.x * m02 + p.y * m12 + p.z * m22 + m32};
    }
    // Direction transform (w = 0).
    constexpr Vector3 TransformDirection(const Vector3& d) const {
        return {d.x * m00 + d.y * m10 + d.z * m20, d.x * m01 + d.y * m11 + d.z * m21,
                d.x * m02 + d.y * m12 + d.z * m22};
    }
    // x * row 0 + y * row 1 + z * row 2 + w * row 3.
    constexpr Vector4 operator*(const Vector4& v) const {
        return {v.x * m00 + v.y * m10 + v.z * m20 + v.w * m30, v.x * m01 + v.y * m11 + v.z * m21 + v.w * m31,
                v.x * m02 + v.y * m12 + v.z * m22 + v.w * m32, v.x * m03 + v.y * m13 + v.z * m23 + v.w * m33};
    }

    static constexpr Matrix4x4 Transpose(const Matrix4x4& m) {
        return {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31,
                m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33};
    }
    static constexpr Matrix4x4 Translation(const Vector3& v) {
        Matrix4x4 m;
        m.m30 = v.x;
        m.m31 = v.y;
        m.m32 = v.z;
        return m;
    }
    static constexpr Matrix4x4 Scale(const Vector3& v) {
        Matrix4x4 m;
        m.m00 = v.x;
        m.m11 = v.y;
        m.m22 = v.z;
        return m;
    }
    static constexpr Matrix4x4 UniformScale(float s) { return Scale(Vector3(s)); }

    // General inverse (adjugate over determinant). A singular matrix (or one
    // whose inverse is not finite) gives the identity.
    static Matrix4x4 Inverse(const Matrix4x4& m);
    // (m30, m31, m32); the zero vector when m33 < 0.001.
    static Vector3 GetTranslation(const Matrix4x4& m);
    // The rotation of m, read from its normalised inverse; the identity when
    // the inverse's m33 < 0.001.
    static Quaternion GetRotation(const Matrix4x4& m);
    // Splits m into translation, rotation (in the builders' transposed order,
    // assigned through Quaternion::operator=) and per-axis scale. Returns false
    // and leaves the outputs as they are when m33 < 0.001. When the rows form a
    // left-handed basis all three scale components are negated.
    static bool Decompose(const Matrix4x4& m, Vector3& translation, Quaternion& rotation, Vector3& scale);

    // Vertical field of view in degrees.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane);
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up);
    // Rotation matrix of q in the transposed order.
    static Matrix4x4 FromQuaternion(const Quaternion& q);
    // X * Y * Z of the elementary rotations (degrees), in the transposed order.
    static Matrix4x4 FromEulerAngles(const Vector3& eulerDegrees);
};

static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));
static_assert(sizeof(Matrix3x3) == 9 * sizeof(float));
