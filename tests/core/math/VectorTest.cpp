/*
 * Checks the vector, colour and scalar helpers of the maths library against small literal inputs
 * whose results can be worked out by hand. Each test builds its own values, so they share no state
 * and can run in any order. Many comparisons are exact on purpose; Near and EXPECT_FLOAT_EQ step
 * in where a division or a root may round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathExpect.h"
#include "core/math/Math.h"

using math_expect::Near;

TEST(VectorTest, NormalisingLeavesVectorsWithSquaredLengthBelowThresholdUnchanged) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0.01f, 0.01f, 0.01f}, {0.01f, 0.01f, 0.01f}}, // squared length 0.0003
        {{0.03f, 0.0f, 0.0f}, {0.03f, 0.0f, 0.0f}},     // length 0.03: squared 0.0009 is still below
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},       // no NaN from the zero vector
        {{0.0f, 3.0f, 4.0f}, {0.0f, 0.6f, 0.8f}},
        {{0.04f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},      // squared 0.0016 is normalised
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(c.in.Normalized(), c.expected)) << math_expect::Str(c.in);
        EXPECT_TRUE(Near(Normalize(c.in), c.expected)) << math_expect::Str(c.in);
    }
    // 0.0001 + 0.0004 = 0.0005, so Vector2 leaves short vectors alone too.
    EXPECT_EQ(Vector2(0.01f, 0.02f).Normalized(), Vector2(0.01f, 0.02f));
    const Vector2 n = Vector2(3.0f, 4.0f).Normalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
}

TEST(VectorTest, NormalizeMemberChangesInPlaceFreeFunctionDoesNot) {
    Vector3 v(0.0f, 3.0f, 4.0f);
    const Vector3 copy = Normalize(v);
    EXPECT_EQ(v, Vector3(0.0f, 3.0f, 4.0f));
    EXPECT_TRUE(Near(copy, {0.0f, 0.6f, 0.8f}));

    const Vector3 returned = v.Normalize();
    EXPECT_TRUE(Near(v, {0.0f, 0.6f, 0.8f}));
    EXPECT_EQ(returned, v);
}

TEST(VectorTest, CompoundOperatorsChangeLeftOperandAndReturnCopies) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    Vector3 r = (v += Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(r, Vector3(2.0f, 3.0f, 4.0f));
    r.x = 100.0f; // a copy: v is not touched through it
    EXPECT_EQ(v, Vector3(2.0f, 3.0f, 4.0f));
    // Each line works on the v left by the one before, so their order matters: (2, 3, 4) becomes
    // (4, 1.5, 4), then (2, 0.75, 2), then zero.
    EXPECT_EQ(v *= Vector3(2.0f, 0.5f, 1.0f), Vector3(4.0f, 1.5f, 4.0f));
    EXPECT_EQ(v /= 2.0f, Vector3(2.0f, 0.75f, 2.0f));
    EXPECT_EQ(v -= Vector3(2.0f, 0.75f, 2.0f), Vector3(0.0f));
}

TEST(VectorTest, NegationFlipsTheSignOfZero) {
    const Vector3 n = -Vector3(0.0f, 1.0f, -2.0f);
    // Needs signbit because equality can't tell -0 from 0: negating by subtracting from zero would
    // give +0 and still pass the comparison below.
    EXPECT_TRUE(std::signbit(n.x));
    EXPECT_EQ(n, Vector3(0.0f, -1.0f, 2.0f)); // -0 == 0 under the exact comparison
}

TEST(VectorTest, CrossFollowsTheRightHandRuleAndDirectionsPointTheGameWay) {
    EXPECT_EQ(Vector3::Cross(Vector3::Right, Vector3::Up), Vector3::Back);
    EXPECT_EQ(Vector3::Cross(Vector3::Up, Vector3::Right), Vector3::Forward);
    EXPECT_EQ(Vector3::Forward, Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 8}, 1.5f), Vector3(3, 6, 12)); // t is not clamped
    EXPECT_FLOAT_EQ(Vector3::MaxComponent({1, 7, 3}), 7.0f);
}

TEST(VectorTest, ExactComparisonHasNoTolerance) {
    // nextafter gives the closest float above 3, the smallest difference a comparison can miss.
    EXPECT_NE(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, std::nextafter(3.0f, 4.0f)));
    EXPECT_NE(Vector3(NAN, 0.0f, 0.0f), Vector3(NAN, 0.0f, 0.0f));
}

TEST(VectorTest, Vector2MeasuresAndFourFloatTypesWorkPerComponent) {
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).LengthSquared(), 25.0f);
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 4) * Vector4(2.0f) + Vector4(1.0f), Vector4(3, 5, 7, 9));
    EXPECT_EQ(Vector4(2, 4, 6, 8) / 2.0f, Vector4(1, 2, 3, 4));
    EXPECT_EQ(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
}

TEST(ColorTest, ConstructorsAndBlending) {
    EXPECT_EQ(Color(), Color(1, 1, 1, 1));
    // In the two byte constructions here red is the byte over 255, and alpha is 1 with false and 0
    // with true.
    const Color emitter(static_cast<std::uint8_t>(1), false);
    EXPECT_FLOAT_EQ(emitter.r, 1.0f / 255.0f);
    EXPECT_EQ(emitter.g, 0.0f);
    EXPECT_EQ(emitter.b, 0.0f);
    EXPECT_EQ(emitter.a, 1.0f);
    EXPECT_EQ(Color(static_cast<std::uint8_t>(255), true), Color(1, 0, 0, 0));

    Color c(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(c += Color(0.25f, 0.25f, 0.25f, 0.25f), Color(0.75f, 0.75f, 0.75f, 0.75f));
    EXPECT_EQ(Color::Lerp(Color(0, 0, 0, 0), kAlarmRed, 0.5f), Color(0.5f, 0.025f, 0.025f, 0.5f));
    EXPECT_EQ(kAlarmRed - kAlarmRed, Color(0, 0, 0, 0));
}

TEST(MathUtilsTest, ScalarHelpers) {
    // Both bounds belong to the range, so one step past either end lands on the opposite end.
    EXPECT_EQ(Wrap(-1, 0, 5), 5);
    EXPECT_EQ(Wrap(6, 0, 5), 0);
    EXPECT_EQ(Wrap(3, 0, 5), 3);
    EXPECT_EQ(Clamp(-2.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Clamp(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(0.5f, 1.0f, 0.0f), 1.0f); // min is tested first
    EXPECT_EQ(Saturate(1.5f), 1.0f);
    EXPECT_EQ(Saturate(-0.5f), 0.0f);
    // NaN fails every ordered comparison, so the result hangs on how the tests inside are
    // arranged; a rewrite has to keep 0.
    EXPECT_EQ(Saturate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    // Same sum as the Lerp above, 2 + 0.25 * 2, but with the factor as the middle argument.
    EXPECT_EQ(Interpolate(2.0f, 0.25f, 4.0f), 2.5f);
    EXPECT_EQ(Truncate(-1.7f), -1.0f);
    EXPECT_EQ(Truncate(1.7f), 1.0f);
    EXPECT_FALSE(std::signbit(Abs(-0.0f)));
    EXPECT_EQ(Abs(-3.0f), 3.0f);
}
