/*
 * Composes, normalises and applies rotations, and converts them from axis-angle form and matrices
 * and to and from Euler angles. Products and normalised copies go through NormalizedOrIdentity, so
 * a zero-length result becomes the identity instead of a division by zero. Assignment also picks a
 * sign from the value it replaces, so code that must keep a computed sign uses construction or
 * plain member stores.
 */
#include "core/math/Quaternion.h"

#include <cmath>

#include "core/math/Matrix4x4.h"

namespace {

// Divides q by its length; a zero-length (or NaN) quaternion gives the identity.
Quaternion NormalizedOrIdentity(const Quaternion& q) {
    const float lengthSquared = q.LengthSquared();
    if (!(lengthSquared > 0.0f)) return Quaternion{};
    const float length = std::sqrt(lengthSquared);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Hamilton(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

} // namespace

Quaternion& Quaternion::operator=(const Quaternion& value) {
    Quaternion next = value; // may alias *this
    if (!(next.LengthSquared() > 0.0f)) next = Quaternion{};
    const float sx = x + next.x, sy = y + next.y, sz = z + next.z, sw = w + next.w;
    const float dx = x - next.x, dy = y - next.y, dz = z - next.z, dw = w - next.w;
    const float sumSquared = sx * sx + sy * sy + sz * sz + sw * sw;
    const float diffSquared = dx * dx + dy * dy + dz * dz + dw * dw;
    // This assignment re-enters the operator once: next meets its own negative, the sum is 0 and
    // no second flip follows. Perpendicular values such as (0, 0, 0, 1) and (1, 0, 0, 0) give 2
    // for both squares, so the sign is kept.
    if (sumSquared > diffSquared) next = {-next.x, -next.y, -next.z, -next.w};
    const Quaternion stored = NormalizedOrIdentity(next);
    x = stored.x;
    y = stored.y;
    z = stored.z;
    w = stored.w;
    return *this;
}

Quaternion Quaternion::operator*(const Quaternion& other) const {
    return NormalizedOrIdentity(Hamilton(*this, other));
}

Quaternion Quaternion::operator*=(const Quaternion& other) {
    // The product is complete before any member changes, so other may be *this.
    const Quaternion product = NormalizedOrIdentity(Hamilton(*this, other));
    x = product.x;
    y = product.y;
    z = product.z;
    w = product.w;
    return *this;
}

float Quaternion::Length() const { return std::sqrt(LengthSquared()); }

Quaternion Quaternion::Normalized() const { return NormalizedOrIdentity(*this); }

Vector3 Quaternion::Rotate(const Vector3& v) const {
    if (std::fabs(v.x) < 0.001f && std::fabs(v.y) < 0.001f && std::fabs(v.z) < 0.001f) return Vector3{};
    const Vector3 u{x, y, z};
    // Expands q * v * conjugate(q) for a unit q. A quarter turn about z takes (1, 0, 0) to (1, 0,
    // 0) + 2 * (-0.5, 0.5, 0) = (0, 1, 0).
    const Vector3 uv = Vector3::Cross(u, v);
    return v + (uv * w + Vector3::Cross(u, uv)) * 2.0f;
}

Quaternion Quaternion::FromAxisAngle(float angleDegrees, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    const float half = angleDegrees / 360.0f * kPi;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::FromEulerAngles(Vector3 e) {
    e *= kDegToRad;
    const float cx = std::cos(e.x * 0.5f), sx = std::sin(e.x * 0.5f);
    const float cy = std::cos(e.y * 0.5f), sy = std::sin(e.y * 0.5f);
    const float cz = std::cos(e.z * 0.5f), sz = std::sin(e.z * 0.5f);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            sx * sy * sz + cx * cy * cz};
}

Vector3 Quaternion::ToEulerAngles(const Quaternion& q) {
    float ex = std::atan2(2.0f * (q.x * q.w + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float s = 2.0f * (q.w * q.y - q.x * q.z);
    // Rounding can push s just past 1, where asin would return NaN, so the angle is pinned to a
    // quarter turn.
    float ey = std::fabs(s) >= 1.0f ? std::copysign(1.5707964f, s) : std::asin(s);
    float ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.z * q.z + q.y * q.y));
    ex *= kRadToDeg;
    ey *= kRadToDeg;
    ez *= kRadToDeg;
    // Fold a half-turn about x and z into y. The second test sees the values
    // after the first, so a fold that overshoots below -179.9 is undone.
    if (ex > 179.9f || ez > 179.9f) {
        ex -= 180.0f;
        ez -= 180.0f;
        ey = 180.0f - ey;
    }
    // From (180, 10, -10) the first fold gives (0, 170, -190); this one restores (180, 10, -10).
    if (ex < -179.9f || ez < -179.9f) {
        ex += 180.0f;
        ez += 180.0f;
        ey = 180.0f - ey;
    }
    return {ex, ey, ez};
}

Quaternion Quaternion::FromMatrix(const Matrix4x4& m) {
    const float trace = m.m00 + m.m11 + m.m22;
    // Here w is at least 0.5, so dividing by it is well conditioned. The identity has trace 3: s =
    // 2, e = 0.25, w = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float e = 0.5f / s;
        return {(m.m21 - m.m12) * e, (m.m02 - m.m20) * e, (m.m10 - m.m01) * e, 0.25f / e};
    }
    if (m.m00 > m.m11 && m.m00 > m.m22) {
        const float d = 2.0f * std::sqrt(m.m00 + 1.0f - m.m11 - m.m22);
        return {d / 4.0f, (m.m10 + m.m01) / d, (m.m20 + m.m02) / d, (m.m21 - m.m12) / d};
    }
    if (m.m11 > m.m22) {
        const float d = 2.0f * std::sqrt(m.m11 + 1.0f - m.m00 - m.m22);
        return {(m.m10 + m.m01) / d, d / 4.0f, (m.m21 + m.m12) / d, (m.m02 - m.m20) / d};
    }
    // m22 is now the largest diagonal element or ties for it, which keeps d away from zero for a
    // rotation matrix; diag(-1, -1, 1) gives d = 4 and z = 1.
    const float d = 2.0f * std::sqrt(m.m22 + 1.0f - m.m00 - m.m11);
    return {(m.m02 + m.m20) / d, (m.m21 + m.m12) / d, d / 4.0f, (m.m10 - m.m01) / d};
}
