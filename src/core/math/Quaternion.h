#pragma once

#include "core/math/Vector3.h"

struct Matrix4x4;

// Rotation quaternion; w is the scalar part.
//
// Every assignment of a rotation goes through operator=, which stores the
// normalised value and picks its sign against the value it replaces (see
// operator=). Copy construction copies the four floats as they are.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity (0, 0, 0, 1).
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Quaternion(const Quaternion&) = default;

    // Stores `value` divided by its length. When the old and new values lie
    // in the same hemisphere (|old + new|^2 > |old - new|^2) the new value is
    // negated first, so the stored signs depend on the previous value while
    // the rotation does not. Assigning (0, 0, 0, 1) over itself stores
    // (-0, -0, -0, -1). A zero-length value is taken as the identity.
    Quaternion& operator=(const Quaternion& value);

    // Exact comparison of the four floats.
    constexpr bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }

    // Normalised Hamilton product this * other (other applied first). A
    // zero-length product gives the identity.
    Quaternion operator*(const Quaternion& other) const;
    // Stores the normalised product this * other (a plain store, no sign
    // choice) and returns a copy.
    Quaternion operator*=(const Quaternion& other);

    constexpr float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const;
    // Normalised copy; a zero-length quaternion gives the identity.
    Quaternion Normalized() const;
    constexpr Quaternion Conjugate() const { return {-x, -y, -z, w}; }

    // Rotates v by this (unit) quaternion. A vector whose components are all
    // below 0.001 in magnitude gives the zero vector.
    Vector3 Rotate(const Vector3& v) const;

    static constexpr Quaternion Identity() { return {}; }
    // angle in degrees about the (normalised) axis.
    static Quaternion FromAxisAngle(float angleDegrees, const Vector3& axis);
    // Euler angles in degrees; the x rotation acts first, then y, then z
    // (the product qz * qy * qx).
    static Quaternion FromEulerAngles(Vector3 eulerDegrees);
    // Euler angles in degrees, folded so that |x| and |z| stay within 179.9.
    static Vector3 ToEulerAngles(const Quaternion& q);
    // Reads the upper 3x3 of m in the transposed order of the rotation
    // builders (FromMatrix(Matrix4x4::FromQuaternion(q)) is q up to scale).
    // The result is not normalised.
    static Quaternion FromMatrix(const Matrix4x4& m);
};
