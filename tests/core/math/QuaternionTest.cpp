#include <gtest/gtest.h>

#include <cmath>

#include "MathExpect.h"
#include "core/math/Math.h"

using math_expect::Near;
using math_expect::SameRotation;

TEST(QuaternionTest, AssigningOverItselfNegatesThenRestores) {
    Quaternion q;
    q = q;
    EXPECT_TRUE(std::signbit(q.x) && std::signbit(q.y) && std::signbit(q.z));
    EXPECT_EQ(q.w, -1.0f);
    q = Quaternion(0, 0, 0, 1);
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1));
    EXPECT_FALSE(std::signbit(q.x));
}

TEST(QuaternionTest, AssignmentNormalisesAndChoosesTheSignAgainstTheOldValue) {
    struct Case {
        Quaternion old;
        Quaternion assigned;
        Quaternion stored;
    };
    const Case cases[] = {
        // Same hemisphere (positive dot product): the new value is negated.
        {{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, -1}},
        {{0, 0.6f, 0, 0.8f}, {0, 0, 0, 1}, {0, 0, 0, -1}},
        // Opposite hemisphere: kept as given.
        {{0, 0, 0, 1}, {0, 0, 0, -3}, {0, 0, 0, -1}},
        {{0, 0, 0, -1}, {0, 0, 3, 4}, {0, 0, 0.6f, 0.8f}},
        // Zero dot product: the sums of squares are equal, nothing is negated.
        {{1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Quaternion q = c.old;
        q = c.assigned;
        EXPECT_NEAR(q.x, c.stored.x, 1e-6f);
        EXPECT_NEAR(q.y, c.stored.y, 1e-6f);
        EXPECT_NEAR(q.z, c.stored.z, 1e-6f);
        EXPECT_NEAR(q.w, c.stored.w, 1e-6f);
    }
}

TEST(QuaternionTest, ZeroLengthGivesTheIdentityNotNaN) {
    Quaternion q(0, 0, 1, 0);
    q = Quaternion(0, 0, 0, 0);
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1)); // taken as the identity; zero dot product with the old value: kept
    Quaternion p;
    p = Quaternion(0, 0, 0, 0);
    EXPECT_EQ(p.w, -1.0f); // same hemisphere as the old identity: negated identity
    EXPECT_EQ(Quaternion(0, 0, 0, 0) * Quaternion(0, 0, 0, 0), Quaternion());
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion());
    Quaternion r(0, 0, 0, 0);
    r *= Quaternion(1, 0, 0, 0);
    EXPECT_EQ(r, Quaternion());
}

TEST(QuaternionTest, ProductAppliesRightOperandFirstAndCompoundStoresPlainly) {
    const Quaternion yaw = Quaternion::FromAxisAngle(90.0f, Vector3::Up);
    const Quaternion roll = Quaternion::FromAxisAngle(90.0f, Vector3::Back);
    const Vector3 v(1, 2, 3);
    EXPECT_TRUE(Near((yaw * roll).Rotate(v), yaw.Rotate(roll.Rotate(v))));
    EXPECT_NEAR((Quaternion(0, 0, 0, 2) * Quaternion(0, 0, 0, 3)).w, 1.0f, 1e-6f); // normalised

    Quaternion q;
    const Quaternion returned = (q *= Quaternion());
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1)); // no sign choice on the compound product
    EXPECT_EQ(returned, q);
}

TEST(QuaternionTest, RotateAndAxisAngle) {
    const Quaternion q = Quaternion::FromAxisAngle(90.0f, {0, 5, 0}); // the axis is normalised
    EXPECT_TRUE(Near(q.Rotate(Vector3::Right), Vector3::Forward));
    EXPECT_TRUE(Near(Quaternion::FromAxisAngle(180.0f, Vector3::Right).Rotate(Vector3::Up), Vector3::Down));
    // Tiny vectors come back as zero, whatever the rotation.
    EXPECT_EQ(q.Rotate({0.0005f, 0, 0}), Vector3(0, 0, 0));
    EXPECT_EQ(Quaternion().Rotate({0.0005f, -0.0009f, 0.0001f}), Vector3(0, 0, 0));
    EXPECT_NE(Quaternion().Rotate({0.001f, 0, 0}), Vector3(0, 0, 0));
}

TEST(QuaternionTest, EulerAnglesActXFirstThenYThenZ) {
    const Vector3 e(30, 40, 50);
    const Quaternion q = Quaternion::FromEulerAngles(e);
    const Quaternion qx = Quaternion::FromAxisAngle(e.x, Vector3::Right);
    const Quaternion qy = Quaternion::FromAxisAngle(e.y, Vector3::Up);
    const Quaternion qz = Quaternion::FromAxisAngle(e.z, Vector3::Back);
    const Vector3 v(1, 2, 3);
    EXPECT_TRUE(Near(q.Rotate(v), qz.Rotate(qy.Rotate(qx.Rotate(v))), 1e-5f));
    EXPECT_TRUE(SameRotation(q, qz * qy * qx));
}

TEST(QuaternionTest, EulerRoundTrip) {
    const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {-45, 60, 120}, {170, -80, -170}, {-120, 5, 45},
                              {0, 89, 0}};
    for (const Vector3& e : angles) {
        EXPECT_TRUE(Near(Quaternion::ToEulerAngles(Quaternion::FromEulerAngles(e)), e, 2e-3f)) << math_expect::Str(e);
    }
    // Outside the folded range the angles change but the rotation does not.
    const Vector3 wide[] = {{180, 30, 90}, {200, 10, -30}, {45, 120, 0}};
    for (const Vector3& e : wide) {
        const Quaternion q = Quaternion::FromEulerAngles(e);
        EXPECT_TRUE(SameRotation(Quaternion::FromEulerAngles(Quaternion::ToEulerAngles(q)), q, 1e-4f))
            << math_expect::Str(e);
    }
}

TEST(QuaternionTest, ToEulerAnglesFoldsAHalfTurnAboutXAndZ) {
    // Raw angles X = 180, Y = y, Z = 90 come out as (0, 180 - y, -90).
    for (float y : {0.0f, 30.0f, -40.0f}) {
        const float half = y * kDegToRad * 0.5f;
        const float c = std::cos(half) * 0.70710677f;
        const float s = std::sin(half) * 0.70710677f;
        const Quaternion q(c, c, -s, s);
        EXPECT_TRUE(Near(Quaternion::ToEulerAngles(q), {0, 180 - y, -90}, 1e-3f)) << y;
    }
    // Raw X = 180, Z = 0: the second fold undoes the first.
    EXPECT_TRUE(Near(Quaternion::ToEulerAngles(Quaternion(1, 0, 0, 0)), {180, 0, 0}, 1e-4f));
    // Past the pole (2(wy - xz) >= 1) the pitch is 90 degrees exactly, no NaN from asin.
    EXPECT_FLOAT_EQ(Quaternion::ToEulerAngles(Quaternion(0, 0.7072f, 0, 0.7072f)).y, 90.0f);
}

TEST(QuaternionTest, FromMatrixInvertsTheBuilderInEveryBranch) {
    // Positive trace, then the three branches where m00, m11 or m22 leads.
    const Quaternion cases[] = {
        Quaternion::FromEulerAngles({10, 20, 30}),
        Quaternion::FromAxisAngle(170.0f, {1, 0.1f, 0}),
        Quaternion::FromAxisAngle(170.0f, {0.1f, 1, 0}),
        Quaternion::FromAxisAngle(170.0f, {0, 0.1f, 1}),
    };
    for (const Quaternion& q : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::FromMatrix(Matrix4x4::FromQuaternion(q)), q)) << math_expect::Str(q);
    }
    // Not normalised: read from a scaled matrix the length follows the scale.
    EXPECT_GT(Quaternion::FromMatrix(Matrix4x4::UniformScale(4.0f)).Length(), 1.5f);
}
