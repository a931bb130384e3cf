/*
 * Checks the contact type and the test of one collider pair, shape kind by shape kind, without a
 * world or any systems. The helpers build a Shape from collider, transform and body, and its View
 * goes to TestColliderPair in both roles, since the order of the arguments decides which way the
 * normal points. The last argument is the time step; it is 0 except where motion is tested. Bounds
 * are stored in the collider and do not follow later edits of a transform, so the helpers and
 * tests that need them set them explicitly.
 */
#include "PhysicsTestSupport.h"

#include "physics/Contact.h"
#include "physics/PairTests.h"

#include <gtest/gtest.h>

namespace {

using phystest::Placed;
using phystest::Shape;

// Bounds are computed last because they depend on both the radius and the scaled transform.
Shape SphereAt(const Vector3& at, float radius, const Vector3& scale = Vector3(1.0f)) {
    Shape s{phystest::Sphere(radius), Placed(at, Quaternion(), scale), {}};
    UpdateColliderBounds(s.collider, s.transform);
    return s;
}
// The transform is set first because the box collider is built from it. The type parameter lets
// the same box run as a cuboid, a mesh or a concave mesh.
Shape BoxAt(const Vector3& at, const Vector3& half, ColliderType type = ColliderType::CUBOID,
            const Quaternion& rotation = Quaternion()) {
    Shape s;
    s.transform = Placed(at, rotation);
    s.collider = phystest::Box(half, s.transform, type);
    return s;
}
// Here y is the middle of the slab and radius its half thickness, so the upper face lies at y +
// radius: FloorAt(-0.25, 0.25) has its face at 0.
Shape FloorAt(float y, float radius, bool doubleSided = false) {
    return {phystest::Plane(Vector3(0, 1, 0), radius, doubleSided), Placed(Vector3(0, y, 0)), {}};
}

TEST(Contact, PointsFlipAndDeepest) {
    // The normal runs from the second point to the first, and the depth is the distance between
    // them.
    const Contact apart = Contact::FromPoints(Vector3(0, 0, 2), Vector3(0, 0, 0));
    EXPECT_TRUE(apart.Hit);
    EXPECT_EQ(apart.Normal, Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(apart.Depth, 2.0f);
    // Coinciding points have no direction to normalise, so a fixed normal of +y and a depth of 1
    // are expected instead.
    const Contact same = Contact::FromPoints(Vector3(1, 1, 1), Vector3(1, 1, 1));
    EXPECT_EQ(same.Normal, Vector3(0, 1, 0));
    EXPECT_EQ(same.Depth, 1.0f);

    Contact c(Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(0, 1, 0), 0.5f);
    c.Flip();
    EXPECT_EQ(c.PointA, Vector3(2, 0, 0));
    EXPECT_EQ(c.PointB, Vector3(1, 0, 0));
    EXPECT_EQ(c.Normal, Vector3(0, -1, 0));

    // The depth is copied into PointA so that the chosen contact can be recognised from its point.
    auto withDepth = [](float d) { return Contact(Vector3(d), Vector3(), Vector3(0, 1, 0), d); };
    EXPECT_EQ(Contact::Deepest({withDepth(0.2f), withDepth(0.5f), withDepth(0.5f)}).PointA, Vector3(0.5f));
    // Depths of zero or less still take part: 0 wins over -1 and is not treated as "no contact".
    EXPECT_EQ(Contact::Deepest({withDepth(0.0f), withDepth(-1.0f)}).PointA, Vector3(0.0f));
    EXPECT_FALSE(Contact::Deepest({}).Hit);
}

TEST(PairTests, SphereAgainstSphere) {
    struct Case {
        float x;
        bool hit;
        Vector3 normal;
        float depth;
    };
    // At x = 1.5 the facing surface points are x = 1 on the first sphere and x = 0.5 on the
    // second, which gives depth 0.5 along +x. At 2.0 both points are x = 1, so the values for
    // coinciding points appear. Spheres with the same centre, at 0.0, are expected to miss.
    const Case cases[] = {{1.5f, true, {1, 0, 0}, 0.5f},
                          {2.0f, true, {0, 1, 0}, 1.0f}, // exactly touching: the points coincide
                          {2.1f, false, {}, 0.0f},
                          {0.0f, false, {}, 0.0f}};
    for (const Case& c : cases) {
        const Shape a = SphereAt(Vector3(), 1.0f), b = SphereAt(Vector3(c.x, 0, 0), 1.0f);
        const Contact r = TestColliderPair(a.View(), b.View(), 0.0f);
        SCOPED_TRACE(c.x);
        EXPECT_EQ(r.Hit, c.hit);
        if (c.hit) {
            EXPECT_NEAR((r.Normal - c.normal).Length(), 0.0f, 1e-5f);
            EXPECT_NEAR(r.Depth, c.depth, 1e-5f);
        }
    }
    // A sphere scaled (1, 3, 1) counts with three times its radius.
    const Shape big = SphereAt(Vector3(), 1.0f, Vector3(1, 3, 1)), other = SphereAt(Vector3(3.5f, 0, 0), 1.0f);
    // The stretch is along y, yet the radius becomes 3 in every direction: 3 + 1 = 4 exceeds the
    // distance of 3.5 along x.
    EXPECT_TRUE(TestColliderPair(big.View(), other.View(), 0.0f).Hit);
    // So it does against a box, through its support point.
    const Shape box = BoxAt(Vector3(3.2f, 0, 0), Vector3(0.5f));
    // The near face of the box is at 3.2 - 0.5 = 2.7, within the scaled radius of 3 but far
    // outside the unscaled 1.
    EXPECT_TRUE(TestColliderPair(big.View(), box.View(), 0.0f).Hit);
}

TEST(PairTests, SphereAgainstPlane) {
    const Shape floor = FloorAt(0.0f, 0.0f);
    const Shape slightlyIn = SphereAt(Vector3(0, -0.5f, 0), 1.0f);
    Contact r = TestColliderPair(floor.View(), slightlyIn.View(), 0.0f);
    EXPECT_TRUE(r.Hit);
    // The depth equals the signed height of the sphere's centre over the plane, -0.5, and not the
    // overlap, which would be 1.5. Code that reads a plane contact must expect negative values.
    EXPECT_FLOAT_EQ(r.Depth, -0.5f);
    EXPECT_EQ(r.Normal, Vector3(0, 1, 0));
    r = TestColliderPair(slightlyIn.View(), floor.View(), 0.0f);
    EXPECT_EQ(r.Normal, Vector3(0, -1, 0)) << "flipped when the plane is second";

    // This sphere spans y = -2.5 to -0.5, wholly below the plane.
    const Shape below = SphereAt(Vector3(0, -1.5f, 0), 1.0f);
    EXPECT_FALSE(TestColliderPair(floor.View(), below.View(), 0.0f).Hit);
    // The back face of a double-sided slab of half thickness 1 catches it.
    const Shape slab = FloorAt(0.0f, 1.0f, true);
    // The same span crosses the slab's back face at y = -1 but does not reach the front face at y
    // = 1, so only a double-sided slab reports it, with the normal pointing down.
    const Shape underSlab = SphereAt(Vector3(0, -1.5f, 0), 1.0f);
    r = TestColliderPair(slab.View(), underSlab.View(), 0.0f);
    EXPECT_TRUE(r.Hit);
    EXPECT_EQ(r.Normal, Vector3(0, -1, 0));
    EXPECT_FALSE(TestColliderPair(FloorAt(0.0f, 1.0f).View(), underSlab.View(), 0.0f).Hit);
}

TEST(PairTests, AnyColliderAgainstPlaneBySupportPoint) {
    // A plane of half thickness 0.25 accepts points down to 0.5 below its face.
    const Shape floor = FloorAt(-0.25f, 0.25f);
    for (ColliderType type : {ColliderType::MESH, ColliderType::CUBOID, ColliderType::CONCAVEMESH}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The accepted band is twice the half thickness: 0.2 - 0.5 = -0.3 lies inside it, while
        // -0.1 - 0.5 = -0.6 is past -0.5 and counts as gone through.
        const Shape in = BoxAt(Vector3(0, 0.2f, 0), Vector3(0.5f), type);    // lowest point 0.3 below
        const Shape through = BoxAt(Vector3(0, -0.1f, 0), Vector3(0.5f), type); // 0.6 below
        // Swapping the arguments may change only the sign of the normal; the hit and the depth
        // must stay the same.
        for (bool planeFirst : {true, false}) {
            const Contact r = planeFirst ? TestColliderPair(floor.View(), in.View(), 0.0f)
                                         : TestColliderPair(in.View(), floor.View(), 0.0f);
            EXPECT_TRUE(r.Hit);
            EXPECT_NEAR(r.Depth, -0.3f, 1e-5f);
            EXPECT_EQ(r.Normal, planeFirst ? Vector3(0, 1, 0) : Vector3(0, -1, 0));
            EXPECT_FALSE(planeFirst ? TestColliderPair(floor.View(), through.View(), 0.0f).Hit
                                    : TestColliderPair(through.View(), floor.View(), 0.0f).Hit);
        }
    }
    // Two planes never meet.
    EXPECT_FALSE(TestColliderPair(floor.View(), floor.View(), 0.0f).Hit);
}

TEST(PairTests, ConvexPairsArePreTestedByTheirBounds) {
    Shape a = BoxAt(Vector3(), Vector3(0.5f)), b = BoxAt(Vector3(0.8f, 0, 0), Vector3(0.5f));
    Contact r = TestColliderPair(a.View(), b.View(), 0.0f);
    EXPECT_TRUE(r.Hit);
    EXPECT_NEAR(r.Normal.x, 1.0f, 1e-4f);
    // The boxes overlap by 1 - 0.8 = 0.2. The extra 0.001 is ten times the tolerance, so a depth
    // without it fails here.
    EXPECT_NEAR(r.Depth, 0.2f + 0.001f, 1e-4f);
    // Bounds that do not reach skip the exact test.
    b.collider.Bounds = {Vector3(5), Vector3(6)};
    EXPECT_FALSE(TestColliderPair(a.View(), b.View(), 0.0f).Hit);

    // A sphere first: the contact still points from the sphere to the box.
    const Shape s = SphereAt(Vector3(-0.9f, 0, 0), 0.5f);
    r = TestColliderPair(s.View(), a.View(), 0.0f);
    EXPECT_TRUE(r.Hit);
    EXPECT_NEAR(r.Normal.x, 1.0f, 1e-3f);
}

TEST(PairTests, ConcaveMeshTakesItsDeepestTriangle) {
    // Two triangles of a floor strip at y = 0, the second lower; a sphere over both.
    Shape concave;
    concave.collider.Type = ColliderType::CONCAVEMESH;
    // The triangles share the edge x + z = 0. The first is flat, the second falls to y = -20 at
    // its far corner. The ball's centre is just past the edge, where the surface is at about
    // -0.02, and its lowest point is at -0.2, so it reaches into the mesh.
    const std::vector<Vector3> v{{-100, 0, -100}, {100, 0, -100}, {-100, 0, 100}, {100, -20, 100}};
    FillColliderGeometry(concave.collider, v, {0, 1, 2, 1, 3, 2});
    UpdateColliderBounds(concave.collider, concave.transform);
    const Shape ball = SphereAt(Vector3(0.1f, 0.3f, 0.1f), 0.5f);
    const Contact r = TestColliderPair(ball.View(), concave.View(), 0.0f);
    ASSERT_TRUE(r.Hit);
    EXPECT_LT(r.Normal.y, -0.9f) << "from the ball down into the mesh";

    // Far apart, the bounds keep two concave meshes from being tested.
    Shape farOne = concave;
    farOne.transform = Placed(Vector3(10, 0, 0));
    EXPECT_FALSE(TestColliderPair(concave.View(), farOne.View(), 0.0f).Hit);
    // A wall triangle standing through the strip meets it.
    Shape wall;
    wall.collider.Type = ColliderType::CONCAVEMESH;
    // The wall stands in the plane z = 0 from y = -50 to 50, so the strip cuts it at y = 0.
    FillColliderGeometry(wall.collider, {{-50, -50, 0}, {50, -50, 0}, {0, 50, 0}}, {0, 1, 2});
    UpdateColliderBounds(wall.collider, wall.transform);
    EXPECT_TRUE(TestColliderPair(concave.View(), wall.View(), 0.0f).Hit);
    farOne.transform = Placed(Vector3(0, 5, 0));
    EXPECT_FALSE(TestColliderPair(farOne.View(), wall.View(), 0.0f).Hit);
}

TEST(PairTests, MotionIsPredictedOneStepAhead) {
    // The faces are at 0.5 and 0.55, a gap of 0.05. At speed 1 a step of 0.1 covers 0.1 and closes
    // it.
    Shape a = BoxAt(Vector3(), Vector3(0.5f)), b = BoxAt(Vector3(1.05f, 0, 0), Vector3(0.5f));
    EXPECT_FALSE(TestColliderPair(a.View(), b.View(), 0.1f).Hit);
    a.body.Velocity = Vector3(1, 0, 0);
    // Widened by hand to reach past 0.55, because setting a velocity does not update the stored
    // bounds and the bounds check comes before the exact test.
    a.collider.Bounds = {Vector3(-1), Vector3(1)};
    EXPECT_TRUE(TestColliderPair(a.View(), b.View(), 0.1f).Hit);
}

} // namespace
