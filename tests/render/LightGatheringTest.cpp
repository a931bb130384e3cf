// Light gathering into the arrays and light-space matrices, and the cascades.
#include "render/LightGathering.h"

#include "components/engine/CameraComponent.h"
#include "core/transform/TransformComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// With the default identity rotation the forward direction is (0, 0, -1), which the spot light's
// direction check further down relies on.
TransformComponent At(const Vector3& p, const Quaternion& r = Quaternion::Identity()) {
    return TransformComponent(p, r, Vector3(1.0f, 1.0f, 1.0f));
}

LightComponent Light(LightType type) {
    LightComponent l;
    l.LightType = type;
    return l;
}

// The five inner borders are the far distance over 50, 25, 10, 5 and 2: 1000 / 50 = 20, 1000 / 25
// = 40, and so on to 1000 / 2 = 500. The first slice starts at the near distance and the last ends
// at the far one. Each slice begins where the one before it ended, so no depth falls between two
// cascades.
TEST(LightGathering, CascadeSlicesFollowTheDivisors) {
    const auto s = CascadeSlices(0.1f, 1000.0f);
    const float expected[6][2] = {{0.1f, 20}, {20, 40}, {40, 100}, {100, 200}, {200, 500}, {500, 1000}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(k)].first, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(k)].second, expected[k][1]) << k;
    }
}

// One set of arrays and one matrix list are carried through four calls. The count a call returns
// is the slot the next call writes to, and an accepted light appends six matrices, so the matrices
// of light i start at index 6 * i.
TEST(LightGathering, EachTypeFillsOneEntryAndSixMatrices) {
    LightArrays arrays;
    std::vector<Matrix4x4> matrices;
    const LightCamera camera;
    const TransformComponent t = At(Vector3(1.0f, 2.0f, 3.0f));

    LightComponent spot = Light(LightType::Spot);
    spot.Range = 0.0f;
    spot.Color = Color{0.5f, 0.25f, 1.0f, 1.0f};
    // The 0 passed in is the slot to fill; the returned 1 is the next free slot and also the
    // number of lights held so far.
    int n = GatherLight(arrays, matrices, 0, t, spot, camera, 16.0f / 9.0f);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(matrices.size(), 6u);
    EXPECT_NE(matrices[0], Matrix4x4::Zero());
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_EQ(matrices[i], Matrix4x4::Zero()) << "a spot light has one real matrix, then zeros";
    EXPECT_FLOAT_EQ(spot.Range, 0.1f) << "a spot light's range is raised to 0.1 and kept";
    // The w of a position carries the light type as a number, 2 for a spot light.
    // LightsReachingBox reads its lights in the same layout.
    EXPECT_EQ(arrays.positions[0], Vector4(1.0f, 2.0f, 3.0f, 2.0f));
    EXPECT_EQ(arrays.directions[0], Vector4(0.0f, 0.0f, -1.0f, 0.0f));
    // x is the intensity, here the component's default of 8, and y is the range. The range must be
    // raised before it is stored, or the array would hold 0 while the component says 0.1.
    EXPECT_EQ(arrays.params[0].a, Vector4(8.0f, 0.1f, 0.95f, 0.9f));
    EXPECT_EQ(arrays.params[0].b, Vector4(1.0f, 0.0f, 0.0f, 1.0f)) << "right x rect width, rect height";
    EXPECT_EQ(arrays.colors[0].b, 1.0f);

    LightComponent point = Light(LightType::Point);
    point.Range = 0.0f;
    n = GatherLight(arrays, matrices, n, t, point, camera, 1.0f);
    ASSERT_EQ(matrices.size(), 12u);
    EXPECT_EQ(point.Range, 0.0f) << "a point light keeps its range: its cube views reach 1000";
    const auto views = PointLightMatrices(t.Position);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(matrices[6 + i], views[i]);
    // +X view: a point one unit along +X of the light lands in the middle of its face.
    const Vector4 c = views[0] * Vector4(2.0f, 2.0f, 3.0f, 1.0f);
    // The light sits at (1, 2, 3), so (2, 2, 3) is one unit along +X from it. The view is a
    // perspective one, so x and y mean a place on the face only after the division by w.
    EXPECT_NEAR(c.x / c.w, 0.0f, 1e-5f);
    EXPECT_NEAR(c.y / c.w, 0.0f, 1e-5f);

    LightComponent off = Light(LightType::Point);
    off.Active = false;
    // Neither the count nor the matrix list may move for a skipped light; if just one of them did,
    // the later lights would no longer find their matrices at 6 * i.
    EXPECT_EQ(GatherLight(arrays, matrices, n, t, off, camera, 1.0f), n) << "an inactive light takes no entry";
    EXPECT_EQ(matrices.size(), 12u);

    LightComponent sun = Light(LightType::Directional);
    // A directional light adds one matrix per cascade, six in all, so it keeps the same stride as
    // the other types: 12 + 6 = 18.
    n = GatherLight(arrays, matrices, n, At(Vector3(0, 10, 0), Quaternion::FromEulerAngles(Vector3(-60, 0, 0))), sun,
                    camera, 1.0f);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(matrices.size(), 18u);
}

TEST(LightGathering, TheThirtyFirstLightIsLeftOut) {
    LightArrays arrays;
    std::vector<Matrix4x4> matrices;
    int n = 0;
    for (int i = 0; i < 31; ++i) {
        LightComponent l = Light(LightType::Point);
        // The intensity marks each light with its place in the visiting order. Slot 29 holding 29
        // at the end shows that the light numbered 30 did not overwrite the last slot.
        l.Intensity = static_cast<float>(i);
        n = GatherLight(arrays, matrices, n, At(Vector3(0, 0, 0)), l, LightCamera{}, 1.0f);
    }
    // The count stays at 30 when the arrays are full, and 30 lights with six matrices each make
    // the 180 checked next.
    EXPECT_EQ(n, 30);
    EXPECT_EQ(matrices.size(), 180u) << "the matrix buffer holds 180";
    EXPECT_EQ(arrays.params[29].a.x, 29.0f) << "the first 30 in visiting order";
}

TEST(LightGathering, CascadeMatricesMapTheirSliceIntoTheUnitBox) {
    LightComponent sun = Light(LightType::Directional);
    const TransformComponent t = At(Vector3(0, 0, 0), Quaternion::FromEulerAngles(Vector3(-45, 30, 0)));
    LightCamera camera;
    camera.view = Matrix4x4::LookAt(Vector3(0, 2, 5), Vector3(0, 2, 0), Vector3(0, 1, 0));
    const auto cascades = GetCascadeLightSpaceMatrices(sun, t, camera, 16.0f / 9.0f);
    const auto slices = CascadeSlices(camera.zNear, camera.zFar);
    for (std::size_t k = 0; k < 6; ++k) {
        // Exact equality is meant: both sides run the same calculation on the same inputs, so
        // cascade k has to be the light-space matrix of slice k and of no other.
        EXPECT_EQ(cascades[k], ComputeLightSpaceMatrix(sun, t, camera.view, slices[k].first, slices[k].second, 16.0f / 9.0f));
        // Every corner of the slice's frustum falls inside x, y in [-1, 1].
        const auto corners = GetFrustumCornersWorldSpace(
            Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, slices[k].first, slices[k].second), camera.view);
        // The corners come from a 60 degree perspective, which has to agree with the field of view
        // the light-space matrix is fitted to. A wider one here would push corners out of the box.
        for (const Vector4& corner : corners) {
            const Vector4 p = cascades[k] * corner;
            // The box is fitted around these very corners, so some land right on the border; the
            // extra 0.0001 absorbs float rounding.
            EXPECT_LE(std::abs(p.x / p.w), 1.0001f) << k;
            EXPECT_LE(std::abs(p.y / p.w), 1.0001f) << k;
        }
    }
    EXPECT_NE(cascades[0], cascades[5]);
}

TEST(LightGathering, CascadeDepthGrowsAwayFromTheLight) {
    // A sun shining straight down: of two points in the first slice, the
    // higher one is nearer the light and must have the smaller depth, or the
    // faces turned to the light would be the shadowed ones.
    LightComponent sun = Light(LightType::Directional);
    const TransformComponent t = At(Vector3(0, 0, 0), Quaternion::FromAxisAngle(-90.0f, Vector3(1, 0, 0)));
    // The depth comparison below means something only if the light really points down, so a wrong
    // rotation stops the test here. Turning (0, 0, -1) by -90 degrees about +X gives (0, -1, 0).
    ASSERT_NEAR(t.Forward().y, -1.0f, 1e-5f);
    const auto cascades = GetCascadeLightSpaceMatrices(sun, t, LightCamera{}, 1.0f);
    // The two points differ in height only, -1 against -3, so a difference in depth can come only
    // from their distance along the light's direction.
    const Vector4 high = cascades[0] * Vector4(0.0f, -1.0f, -5.0f, 1.0f);
    const Vector4 low = cascades[0] * Vector4(0.0f, -3.0f, -5.0f, 1.0f);
    EXPECT_LT(high.z / high.w, low.z / low.w);
}

// Which lights reach a box: only a ranged light whose range ends clearly
// short of the whole box is left out.
TEST(LightGathering, LightsReachingABoxLeaveOutOnlyRangedLightsThatEndShortOfIt) {
    struct Case {
        LightType type;
        Vector3 at;
        float range;
        bool reaches;
        const char* what;
    };
    // The box runs from -1 to 1 on each axis. A light at x = 5 is 4 away from the face at x = 1;
    // 3.98 still reaches and 3.9 does not, so the margin lies between 0.02 and 0.1. For (4, 4, 0)
    // the nearest point is (1, 1, 0), at sqrt(9 + 9) = 4.24, although each axis alone is just 3
    // away.
    const Case cases[] = {
        {LightType::Point, {0, 0, 0}, 1.0f, true, "inside the box"},
        {LightType::Point, {5, 0, 0}, 4.5f, true, "range passes the near face (4 away)"},
        {LightType::Point, {5, 0, 0}, 3.98f, true, "range within the margin of the face"},
        {LightType::Point, {5, 0, 0}, 3.9f, false, "range ends before the face"},
        {LightType::Point, {4, 4, 0}, 4.0f, false, "the corner is 4.24 away"},
        {LightType::Spot, {0, 9, 0}, 2.0f, false, "a spot light out of range"},
        {LightType::Rect, {0, 9, 0}, 8.5f, true, "a rect light in range"},
        {LightType::Point, {50, 0, 0}, 0.0f, true, "no range: every distance"},
        {LightType::Directional, {50, 0, 0}, 1.0f, true, "directional lights have no range"},
    };
    LightArrays arrays;
    int count = 0;
    for (const Case& c : cases) {
        arrays.positions[static_cast<std::size_t>(count)] = Vector4(c.at.x, c.at.y, c.at.z, static_cast<float>(c.type));
        arrays.params[static_cast<std::size_t>(count)].a = Vector4(1.0f, c.range, 0.0f, 0.0f);
        ++count;
    }
    // Bit i of the mask stands for the light in slot i, so the loop below can compare bit by bit
    // with the case table.
    const std::uint32_t mask = LightsReachingBox(arrays, count, Vector3(-1, -1, -1), Vector3(1, 1, 1));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ((mask >> i) & 1u, cases[i].reaches ? 1u : 0u) << cases[i].what;
    // Lights 0 and 1 both reach the box, giving binary 11 = 3. Later slots also hold lights that
    // reach it, and their bits must stay clear.
    EXPECT_EQ(LightsReachingBox(arrays, 2, Vector3(-1, -1, -1), Vector3(1, 1, 1)), 3u) << "only the first `count` lights";
    EXPECT_EQ(LightsReachingBox(arrays, 0, Vector3(-1, -1, -1), Vector3(1, 1, 1)), 0u);

    // The world box of a turned, scaled and moved unit box.
    Vector3 min;
    Vector3 max;
    // The product applies from right to left. Scaling stretches x to -2..2, the quarter turn about
    // Y lays that length along z and the old z extent of -1..1 along x, and the move shifts x to
    // 9..11.
    const Matrix4x4 model = Matrix4x4::Translation(Vector3(10, 0, 0)) * Matrix4x4::FromEulerAngles(Vector3(0, 90, 0)) *
                            Matrix4x4::Scale(Vector3(2, 1, 1));
    WorldBox(model, Vector3(-1, -1, -1), Vector3(1, 1, 1), min, max);
    EXPECT_NEAR(min.x, 9.0f, 1e-4f);
    EXPECT_NEAR(max.x, 11.0f, 1e-4f);
    EXPECT_NEAR(min.z, -2.0f, 1e-4f);
    EXPECT_NEAR(max.z, 2.0f, 1e-4f);
    EXPECT_NEAR(max.y, 1.0f, 1e-4f);
}

} // namespace
