/*
 * Builds, multiplies, inverts and takes apart 4x4 transforms. Points count as row vectors:
 * translation sits in m30, m31, m32, and in A * B the right-hand matrix acts first. GetRotation
 * and Decompose both normalise the rows before Quaternion::FromMatrix reads them, and GetRotation
 * goes through Inverse first. Decompose reports failure by returning false, while Inverse,
 * GetTranslation and GetRotation fall back to an identity, a zero vector or a default quaternion.
 */
#include "core/math/Matrix4x4.h"

#include <cmath>

// The fourth row and column are dropped, so the translation is lost.
Matrix3x3::Matrix3x3(const Matrix4x4& m)
    : m00(m.m00), m01(m.m01), m02(m.m02), m10(m.m10), m11(m.m11), m12(m.m12), m20(m.m20), m21(m.m21),
      m22(m.m22) {}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& other) const {
    const Elements a = ToElements();
    const Elements b = other.ToElements();
    Elements r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            // Row i of other times column j of this matrix; swapping a and b would reverse the
            // order in which the transforms act.
            for (int k = 0; k < 4; ++k) sum += b[4 * i + k] * a[4 * k + j];
            r[4 * i + j] = sum;
        }
    }
    return FromElements(r);
}

// The new factor goes on the right, so other acts before what the matrix already held. The product
// is complete before the assignment, so m *= m also works.
Matrix4x4& Matrix4x4::operator*=(const Matrix4x4& other) {
    *this = *this * other;
    return *this;
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& matrix) {
    const Elements m = matrix.ToElements();
    Elements inv{};
    // Inverse by cofactors: inv first receives the adjugate, in which entry (i, j) is the signed
    // 3x3 determinant left after removing row j and column i. inv[4], for example, uses nothing
    // from row 0 or column 1.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Row 0 of m times column 0 of the adjugate gives the determinant. A uniform scale of 2 has
    // det 8 and inv[0] 4, so its final m00 is 4 / 8 = 0.5.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    const float invDet = 1.0f / det;
    // A singular matrix has no inverse; the identity keeps NaN and infinity
    // out of every matrix built from the result.
    if (det == 0.0f || !std::isfinite(invDet)) return Identity();
    for (float& e : inv) e *= invDet;
    // The scaling can still overflow when det is very small but its reciprocal is finite. A single
    // bad element rejects the whole result.
    for (float e : inv) {
        if (!std::isfinite(e)) return Identity();
    }
    return FromElements(inv);
}

Vector3 Matrix4x4::GetTranslation(const Matrix4x4& m) {
    // The translation is returned as stored, without dividing by m33. A matrix from Perspective
    // has m33 = 0 and so gives the zero vector.
    if (m.m33 < 0.001f) return Vector3{};
    return {m.m30, m.m31, m.m32};
}

namespace {

// The upper 3x3 of m with each row normalised (threshold rule of Vector3).
Matrix4x4 NormalisedRows(const Matrix4x4& m) {
    // A row whose squared length is under 0.001 keeps its length, so an axis scaled by 0.01 does
    // not come out as a unit row.
    const Vector3 r0 = Vector3(m.m00, m.m01, m.m02).Normalized();
    const Vector3 r1 = Vector3(m.m10, m.m11, m.m12).Normalized();
    const Vector3 r2 = Vector3(m.m20, m.m21, m.m22).Normalized();
    return {r0.x, r0.y, r0.z, 0, r1.x, r1.y, r1.z, 0, r2.x, r2.y, r2.z, 0, 0, 0, 0, 1};
}

} // namespace

Quaternion Matrix4x4::GetRotation(const Matrix4x4& m) {
    // The rows come from the inverse, not from m as in Decompose; for a pure rotation FromMatrix
    // therefore receives the transpose of m. A singular m arrives here as the identity.
    const Matrix4x4 inverse = Inverse(m);
    if (inverse.m33 < 0.001f) return Quaternion{};
    return Quaternion::FromMatrix(NormalisedRows(inverse));
}

bool Matrix4x4::Decompose(const Matrix4x4& m, Vector3& translation, Quaternion& rotation, Vector3& scale) {
    // On failure the three outputs are left untouched, so the caller must test the result before
    // using them.
    if (m.m33 < 0.001f) return false;
    translation = {m.m30, m.m31, m.m32};
    const Vector3 r0(m.m00, m.m01, m.m02);
    const Vector3 r1(m.m10, m.m11, m.m12);
    const Vector3 r2(m.m20, m.m21, m.m22);
    // Lengths carry no sign, so a mirrored axis cannot show here; the triple product of the rows
    // below detects it.
    scale = {r0.Length(), r1.Length(), r2.Length()};
    const Matrix4x4 rows = NormalisedRows(m);
    const Vector3 n0(rows.m00, rows.m01, rows.m02);
    const Vector3 n1(rows.m10, rows.m11, rows.m12);
    const Vector3 n2(rows.m20, rows.m21, rows.m22);
    // A mirrored basis: the sign goes on the scale, the rows stay as they are.
    if (Vector3::Dot(n0, Vector3::Cross(n1, n2)) < 0.0f) scale = -scale;
    rotation = Quaternion::FromMatrix(rows);
    return true;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // Degrees times pi / 360 is half the angle in radians: 90 degrees gives e = 1. The angle,
    // aspect and near-to-far distance all end up in divisors, so none may be zero.
    const float e = std::tan(fovYDegrees * kPi / 360.0f);
    Matrix4x4 m = Zero();
    m.m11 = 1.0f / e;
    m.m00 = (1.0f / e) / aspect;
    // With m32 this maps depth to -1 at the near plane and 1 at the far plane. For planes 1 and 3,
    // m22 = -2 and m32 = -3: z = -3 gives 6 - 3 = 3, and divided by w = 3 that is 1.
    m.m22 = (nearPlane + farPlane) / (nearPlane - farPlane);
    // Makes w equal to -z, since the camera looks along negative z.
    m.m23 = -1.0f;
    m.m32 = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    m.m33 = 0.0f;
    return m;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane) {
    Matrix4x4 m = Zero();
    // Each pair of bounds maps to -1 and 1, so the two must differ. With left 0 and right 800, m00
    // is 0.0025 and m30 is -1, which takes x = 800 to 1.
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = 2.0f / (nearPlane - farPlane);
    m.m30 = -(left + right) / (right - left);
    m.m31 = -(bottom + top) / (top - bottom);
    m.m32 = (nearPlane + farPlane) / (nearPlane - farPlane);
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up) {
    // Eye and centre must be apart and the view must not run parallel to up; otherwise f or s has
    // no direction and the axes collapse.
    const Vector3 f = (centre - eye).Normalized();
    const Vector3 s = Vector3::Cross(f, up.Normalized()).Normalized();
    // Already of unit length, because s and f are perpendicular unit vectors.
    const Vector3 u = Vector3::Cross(s, f);
    Matrix4x4 m;
    m.m00 = s.x;
    m.m10 = s.y;
    m.m20 = s.z;
    m.m01 = u.x;
    m.m11 = u.y;
    m.m21 = u.z;
    // The camera axes fill the columns, with the view direction negated so that points ahead get a
    // negative z. From eye (0, 0, 5) towards the origin, m32 is -5, and the origin lands at z =
    // -5.
    m.m02 = -f.x;
    m.m12 = -f.y;
    m.m22 = -f.z;
    m.m03 = m.m13 = m.m23 = 0.0f;
    m.m30 = -Vector3::Dot(s, eye);
    m.m31 = -Vector3::Dot(u, eye);
    m.m32 = Vector3::Dot(f, eye);
    m.m33 = 1.0f;
    return m;
}

// Expects a unit quaternion, as nothing here divides by its length. A 90 degree turn about z gives
// m01 = -1 and m10 = 1, the same signs as rz in FromEulerAngles.
Matrix4x4 Matrix4x4::FromQuaternion(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y), 0.0f,
            2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x), 0.0f,
            2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f,
            0.0f, 0.0f, 0.0f, 1.0f};
}

Matrix4x4 Matrix4x4::FromEulerAngles(const Vector3& eulerDegrees) {
    const Vector3 e = eulerDegrees * kDegToRad;
    Matrix4x4 rx;
    rx.m11 = std::cos(e.x);
    rx.m12 = -std::sin(e.x);
    rx.m21 = std::sin(e.x);
    rx.m22 = std::cos(e.x);
    Matrix4x4 ry;
    ry.m00 = std::cos(e.y);
    ry.m02 = std::sin(e.y);
    ry.m20 = -std::sin(e.y);
    ry.m22 = std::cos(e.y);
    Matrix4x4 rz;
    rz.m00 = std::cos(e.z);
    rz.m01 = -std::sin(e.z);
    rz.m10 = std::sin(e.z);
    rz.m11 = std::cos(e.z);
    // The rightmost factor acts first: z, then y, then x. Another order gives a different rotation
    // once two angles are non-zero.
    return (rx * ry) * rz;
}
