#include <gtest/gtest.h>

#include <cmath>

#include "MathExpect.h"
#include "core/math/Math.h"

using math_expect::Near;
using math_expect::SameRotation;

namespace {

bool AllFinite(const Matrix4x4& m) {
    for (float e : m.ToElements()) {
        if (!std::isfinite(e)) return false;
    }
    return true;
}

} // namespace

TEST(Matrix4x4Test, PointsTakeTranslationDirectionsDoNot) {
    const Matrix4x4 t = Matrix4x4::Translation({1, 2, 3});
    EXPECT_EQ(t * Vector3(1, 0, 0), Vector3(2, 2, 3));
    EXPECT_EQ(t.TransformDirection({1, 0, 0}), Vector3(1, 0, 0));
    EXPECT_EQ(t * Vector4(1, 0, 0, 0), Vector4(1, 0, 0, 0));
    EXPECT_EQ(t * Vector4(1, 0, 0, 2), Vector4(3, 4, 6, 2));
    EXPECT_EQ(t.m30, 1.0f);
    EXPECT_EQ(t.At(3, 2), 3.0f);
}

TEST(Matrix4x4Test, ProductAppliesRightOperandFirst) {
    const Vector3 s(2, 3, 4);
    const Vector3 tr(10, 20, 30);
    const Vector3 p(1, 1, 1);
    // Translation x Scale: scale first, then translate.
    EXPECT_EQ((Matrix4x4::Translation(tr) * Matrix4x4::Scale(s)) * p, s * p + tr);
    // Scale x Translation: translate first, then scale.
    EXPECT_EQ((Matrix4x4::Scale(s) * Matrix4x4::Translation(tr)) * p, s * (p + tr));

    Matrix4x4 m = Matrix4x4::Translation(tr);
    m *= Matrix4x4::UniformScale(2.0f);
    EXPECT_EQ(m, Matrix4x4::Translation(tr) * Matrix4x4::Scale(Vector3(2.0f)));

    // A world matrix T x R x S with a rotation that the builders give transposed.
    const Quaternion q = Quaternion::FromAxisAngle(90.0f, Vector3::Up);
    const Matrix4x4 world = Matrix4x4::Translation(tr) * Matrix4x4::Transpose(Matrix4x4::FromQuaternion(q)) *
                            Matrix4x4::Scale({2, 1, 1});
    EXPECT_TRUE(Near(world * Vector3(1, 0, 0), tr + Vector3(0, 0, -2)));
}

TEST(Matrix4x4Test, RotationBuildersUseTheTransposedOrder) {
    const Quaternion q = Quaternion::FromAxisAngle(90.0f, Vector3::Up);
    // Under the point rule the builder's matrix turns by the inverse rotation...
    EXPECT_TRUE(Near(Matrix4x4::FromQuaternion(q) * Vector3::Right, Vector3::Back));
    // ...and its transpose by the rotation itself.
    EXPECT_TRUE(Near(Matrix4x4::Transpose(Matrix4x4::FromQuaternion(q)) * Vector3::Right, Vector3::Forward));
    EXPECT_TRUE(Near(q.Rotate(Vector3::Right), Vector3::Forward));

    // The Euler builder agrees with the quaternion built from the same angles.
    const Vector3 angles[] = {{10, 20, 30}, {-45, 60, 120}, {90, 0, 0}, {0, -90, 0}, {170, -80, -170}};
    for (const Vector3& e : angles) {
        EXPECT_TRUE(Near(Matrix4x4::FromEulerAngles(e), Matrix4x4::FromQuaternion(Quaternion::FromEulerAngles(e))))
            << math_expect::Str(e);
    }
}

TEST(Matrix4x4Test, InverseUndoesAnAffineMatrixAndSingularGivesIdentity) {
    const Matrix4x4 m = Matrix4x4::Translation({1, -2, 3}) *
                        Matrix4x4::Transpose(Matrix4x4::FromEulerAngles({30, 40, 50})) *
                        Matrix4x4::Scale({2, 0.5f, 3});
    EXPECT_TRUE(Near(m * Matrix4x4::Inverse(m), Matrix4x4::Identity()));
    EXPECT_TRUE(Near(Matrix4x4::Inverse(m) * (m * Vector3(4, 5, 6)), Vector3(4, 5, 6), 1e-4f));

    const Matrix4x4 singular[] = {Matrix4x4::Zero(), Matrix4x4::Scale({1, 0, 1}),
                                  Matrix4x4(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1)};
    for (const Matrix4x4& s : singular) {
        const Matrix4x4 inv = Matrix4x4::Inverse(s);
        EXPECT_TRUE(AllFinite(inv));
        EXPECT_EQ(inv, Matrix4x4::Identity());
    }
}

TEST(Matrix4x4Test, DecomposeSplitsAWorldMatrix) {
    const Vector3 t(1, 2, 3);
    const Quaternion q = Quaternion::FromEulerAngles({20, -35, 70});
    const Vector3 s(2, 3, 4);
    const Matrix4x4 world =
        Matrix4x4::Translation(t) * Matrix4x4::Transpose(Matrix4x4::FromQuaternion(q)) * Matrix4x4::Scale(s);

    Vector3 outT, outS;
    Quaternion outR;
    ASSERT_TRUE(Matrix4x4::Decompose(world, outT, outR, outS));
    EXPECT_TRUE(Near(outT, t));
    EXPECT_TRUE(Near(outS, s, 1e-5f));
    // The rotation comes out in the builders' order: its matrix, not transposed, rebuilds the world rotation.
    EXPECT_TRUE(Near(Matrix4x4::FromQuaternion(outR), Matrix4x4::Transpose(Matrix4x4::FromQuaternion(q))));
    EXPECT_TRUE(SameRotation(outR, q.Conjugate()));
    EXPECT_TRUE(Near(Matrix4x4::GetTranslation(world), t));
    // GetRotation reads the rotation from the inverse and gives q itself
    // (exactly so under a uniform scale: it normalises the inverse's rows).
    const Matrix4x4 uniform =
        Matrix4x4::Translation(t) * Matrix4x4::Transpose(Matrix4x4::FromQuaternion(q)) * Matrix4x4::UniformScale(3.0f);
    EXPECT_TRUE(SameRotation(Matrix4x4::GetRotation(uniform), q));
    EXPECT_EQ(Matrix4x4::GetRotation(Matrix4x4::Zero()), Quaternion()); // singular: no NaN
}

TEST(Matrix4x4Test, DecomposeWithANegativeScaleNegatesAllThreeScaleComponents) {
    // One mirrored axis makes the rows left-handed: every scale component is
    // negated and the rows are taken for the rotation as they are.
    Vector3 outT(9, 9, 9), outS;
    Quaternion outR;
    ASSERT_TRUE(Matrix4x4::Decompose(Matrix4x4::Scale({-1, 2, 3}), outT, outR, outS));
    EXPECT_EQ(outS, Vector3(-1, -2, -3));
    EXPECT_EQ(outT, Vector3(0, 0, 0));
    EXPECT_TRUE(SameRotation(outR, Quaternion()));

    ASSERT_TRUE(Matrix4x4::Decompose(Matrix4x4::UniformScale(-2.0f), outT, outR, outS));
    EXPECT_EQ(outS, Vector3(-2, -2, -2));
    EXPECT_TRUE(SameRotation(outR, Quaternion(0, 0, 1, 0))); // from the rows of -I
}

TEST(Matrix4x4Test, DecomposeAssignsRotationThroughQuaternionAssignment) {
    Vector3 t, s;
    Quaternion r; // (0, 0, 0, 1); the identity rows give the same hemisphere, so the sign flips
    ASSERT_TRUE(Matrix4x4::Decompose(Matrix4x4::Identity(), t, r, s));
    EXPECT_EQ(r.w, -1.0f);
    EXPECT_EQ(s, Vector3(1, 1, 1));
}

TEST(Matrix4x4Test, DecomposeAndTranslationRefuseSmallM33) {
    Matrix4x4 m = Matrix4x4::Translation({1, 2, 3});
    m.m33 = 0.0005f;
    Vector3 t(7, 7, 7), s(8, 8, 8);
    Quaternion r(0, 1, 0, 0);
    EXPECT_FALSE(Matrix4x4::Decompose(m, t, r, s));
    EXPECT_EQ(t, Vector3(7, 7, 7));
    EXPECT_EQ(s, Vector3(8, 8, 8));
    EXPECT_EQ(r, Quaternion(0, 1, 0, 0));
    EXPECT_EQ(Matrix4x4::GetTranslation(m), Vector3(0, 0, 0));
}

TEST(Matrix4x4Test, ProjectionsAndLookAt) {
    const Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_EQ(p.m33, 0.0f);
    EXPECT_EQ(p.m23, -1.0f);
    EXPECT_FLOAT_EQ(p.m11, 1.0f);
    EXPECT_FLOAT_EQ(p.m00, 0.5f);
    EXPECT_FLOAT_EQ(p.m22, -1.2f);
    EXPECT_FLOAT_EQ(p.m32, -2.2f);
    // The near plane maps to depth -1 and the far plane to +1 after the divide.
    const Vector4 nearPoint = p * Vector4(0, 0, -1, 1);
    const Vector4 farPoint = p * Vector4(0, 0, -11, 1);
    EXPECT_FLOAT_EQ(nearPoint.z / nearPoint.w, -1.0f);
    EXPECT_FLOAT_EQ(farPoint.z / farPoint.w, 1.0f);

    const Matrix4x4 o = Matrix4x4::Orthographic(0, 200, 0, 100, -1, 1);
    EXPECT_TRUE(Near(o * Vector3(0, 0, 0), {-1, -1, 0}));
    EXPECT_TRUE(Near(o * Vector3(200, 100, 0), {1, 1, 0}));

    // Looking from +z at the origin: forward is -z in view space, up stays up.
    const Matrix4x4 v = Matrix4x4::LookAt({0, 0, 5}, {0, 0, 0}, {0, 2, 0});
    EXPECT_TRUE(Near(v * Vector3(0, 0, 0), {0, 0, -5}));
    EXPECT_TRUE(Near(v * Vector3(0, 1, 0), {0, 1, -5}));
    const Matrix4x4 side = Matrix4x4::LookAt({3, 0, 0}, {0, 0, 0}, Vector3::Up);
    EXPECT_TRUE(Near(side * Vector3(0, 0, 0), {0, 0, -3}));
    EXPECT_TRUE(Near(side * Vector3(0, 0, -1), {1, 0, -3}));
}

TEST(Matrix4x4Test, ConstructorsAndMatrix3x3) {
    EXPECT_EQ(Matrix4x4(), Matrix4x4::Identity());
    const Matrix4x4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.At(i, j), static_cast<float>(4 * i + j));
    EXPECT_EQ(Matrix4x4::Transpose(m).At(1, 3), 13.0f);

    const Matrix3x3 upper(m);
    EXPECT_EQ(upper, Matrix3x3(0, 1, 2, 4, 5, 6, 8, 9, 10));
    EXPECT_EQ(Matrix4x4(upper), Matrix4x4(0, 1, 2, 0, 4, 5, 6, 0, 8, 9, 10, 0, 0, 0, 0, 1));
    EXPECT_EQ(Matrix3x3(), Matrix3x3::Identity());
    EXPECT_EQ(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9) * Vector3(1, 1, 1), Vector3(12, 15, 18));
}
