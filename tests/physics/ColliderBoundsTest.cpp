/*
 * Checks how a collider's bounds are derived, when they count as stale, and how two of them are
 * compared. The usual path is to build a collider, ask NeedsBoundsUpdate, call
 * UpdateColliderBounds with a transform and compare the box. The query must come first, because it
 * has effects of its own: it uses up the UpdateBounds request and makes a negative radius
 * positive. The resulting boxes are relative to the entity's position, which is added only when
 * AabbOverlap compares two of them.
 */
#include "PhysicsTestSupport.h"

#include "physics/ColliderBounds.h"
#include "physics/PairTests.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using phystest::Placed;

// Compares with a tolerance because rotated and scaled corners carry rounding. The expectations
// are non-fatal, so one run reports each coordinate that is off, under the label given in what.
void ExpectBox(const Aabb& box, const Vector3& lo, const Vector3& hi, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(box.mMin.x, lo.x, 1e-5f);
    EXPECT_NEAR(box.mMin.y, lo.y, 1e-5f);
    EXPECT_NEAR(box.mMin.z, lo.z, 1e-5f);
    EXPECT_NEAR(box.mMax.x, hi.x, 1e-5f);
    EXPECT_NEAR(box.mMax.y, hi.y, 1e-5f);
    EXPECT_NEAR(box.mMax.z, hi.z, 1e-5f);
}

TEST(ColliderBounds, SpheresAndPlanes) {
    CollisionObjectComponent sphere = phystest::Sphere(0.5f, Vector3(1, 2, 3));
    ASSERT_TRUE(NeedsBoundsUpdate(sphere));
    // The position (9, 9, 9) must not show in the result: the box is the collider's own offset
    // plus and minus the radius, so x runs from 1 - 0.5 to 1 + 0.5.
    UpdateColliderBounds(sphere, Placed(Vector3(9, 9, 9)));
    ExpectBox(sphere.Bounds, {0.5f, 1.5f, 2.5f}, {1.5f, 2.5f, 3.5f}, "sphere at scale 1");
    EXPECT_FALSE(NeedsBoundsUpdate(sphere)) << "nothing changed since";

    // One scaled radius everywhere: the bounds grow with the largest scale component.
    UpdateColliderBounds(sphere, Placed(Vector3(), Quaternion(), Vector3(1, 3, 1)));
    // The radius becomes 0.5 * 3 = 1.5 on each axis, while the offset (1, 2, 3) stays unscaled: x
    // runs from 1 - 1.5 = -0.5 to 1 + 1.5 = 2.5.
    ExpectBox(sphere.Bounds, {-0.5f, 0.5f, 1.5f}, {2.5f, 3.5f, 4.5f}, "sphere at scale (1, 3, 1)");

    CollisionObjectComponent negative = phystest::Sphere(-2.0f);
    ASSERT_TRUE(NeedsBoundsUpdate(negative));
    EXPECT_EQ(negative.Radius, 2.0f);
    UpdateColliderBounds(negative, Placed(Vector3()));
    ExpectBox(negative.Bounds, Vector3(-2.0f), Vector3(2.0f), "negative radius");

    CollisionObjectComponent plane = phystest::Plane(Vector3(0, 1, 0), 0.25f);
    // Starts from a box that is not empty, so the zero box expected below proves that the update
    // wrote it.
    plane.Bounds = {Vector3(-1), Vector3(1)};
    ASSERT_TRUE(NeedsBoundsUpdate(plane));
    UpdateColliderBounds(plane, Placed(Vector3(1, 2, 3)));
    ExpectBox(plane.Bounds, Vector3(), Vector3(), "plane");

    plane.UpdateBounds = true;
    EXPECT_TRUE(NeedsBoundsUpdate(plane));
    EXPECT_FALSE(plane.UpdateBounds) << "the request is honoured once";
    EXPECT_FALSE(NeedsBoundsUpdate(plane));
}

TEST(ColliderBounds, MeshBoundsFollowRotationAndScale) {
    CollisionObjectComponent mesh;
    mesh.Type = ColliderType::MESH;
    // Vertices are in hundredths of a world unit: 50 becomes 0.5 and 200 becomes 2. The third
    // vertex lies inside the box and must not affect it.
    mesh.Vertices = {{-50, 0, -50}, {50, 200, 50}, {0, 100, 0}};
    ASSERT_TRUE(NeedsBoundsUpdate(mesh));
    UpdateColliderBounds(mesh, Placed(Vector3(5, 5, 5)));
    ExpectBox(mesh.Bounds, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}, "identity");
    EXPECT_EQ(mesh.OldVertices, mesh.Vertices);
    EXPECT_FALSE(NeedsBoundsUpdate(mesh));

    // The x and z ranges are equal and symmetric, so a quarter turn about y swaps them and leaves
    // the same box.
    UpdateColliderBounds(mesh, Placed(Vector3(), Quaternion::FromAxisAngle(90, Vector3(0, 1, 0))));
    ExpectBox(mesh.Bounds, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}, "turned about y");
    UpdateColliderBounds(mesh, Placed(Vector3(), Quaternion(), Vector3(2, 1, 1)));
    ExpectBox(mesh.Bounds, {-1, 0, -0.5f}, {1, 2, 0.5f}, "scale (2, 1, 1)");

    // A box is scaled once: its corners carry the scale, and so does its support point.
    const TransformComponent scaled = Placed(Vector3(), Quaternion(), Vector3(2, 1, 1));
    CollisionObjectComponent box = phystest::Box(Vector3(0.5f), scaled);
    ExpectBox(box.Bounds, {-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}, "scaled box");
    const RigidBodyComponent body;
    EXPECT_NEAR(GjkSupport({box, scaled, body}, Vector3(1, 0, 0), 0.0f).x, 1.0f, 1e-5f);

    // A turned mesh has its support point turned like its bounds.
    const TransformComponent turned = Placed(Vector3(), Quaternion::FromAxisAngle(90, Vector3(0, 0, 1)));
    // The quarter turn about z carries the long x half extent of 1 onto y. The bounds and the
    // support point must both show 1 along y and 0.1 along x.
    CollisionObjectComponent bar = phystest::Box(Vector3(1.0f, 0.1f, 0.1f), turned, ColliderType::MESH);
    ExpectBox(bar.Bounds, {-0.1f, -1, -0.1f}, {0.1f, 1, 0.1f}, "turned bar");
    EXPECT_NEAR(GjkSupport({bar, turned, body}, Vector3(0, 1, 0), 0.0f).y, 1.0f, 1e-5f);
    EXPECT_NEAR(GjkSupport({bar, turned, body}, Vector3(1, 0, 0), 0.0f).x, 0.1f, 1e-5f);
}

TEST(ColliderBounds, ColliderWithoutVerticesKeepsItsBounds) {
    // The model is not loaded yet: no vertices, no corners, the bounds stay.
    for (ColliderType type : {ColliderType::CUBOID, ColliderType::MESH, ColliderType::CONCAVEMESH}) {
        CollisionObjectComponent c;
        c.Type = type;
        c.Bounds = {Vector3(-1), Vector3(1)};
        c.UpdateBounds = true;
        ASSERT_TRUE(NeedsBoundsUpdate(c));
        // The turn makes a wrong refit visible: a box of half size 1 turned by 30 degrees about x
        // would grow to about 1.37 in y and z.
        UpdateColliderBounds(c, Placed(Vector3(), Quaternion::FromAxisAngle(30, Vector3(1, 0, 0))));
        ExpectBox(c.Bounds, Vector3(-1), Vector3(1), "no vertices");
        EXPECT_TRUE(c.Cuboid.empty());
        EXPECT_TRUE(c.RotatedCuboid.empty());
    }
}

TEST(ColliderBounds, DoubleSidedBoxTakesItsCornersFromItsBounds) {
    CollisionObjectComponent c;
    c.Type = ColliderType::CUBOID;
    c.DoubleSided = true;
    c.Bounds = {Vector3(-1, -2, -3), Vector3(1, 2, 3)};
    ASSERT_TRUE(NeedsBoundsUpdate(c));
    // The scale of 5 must leave no trace, since a double-sided box is authored through its bounds
    // rather than its vertices.
    UpdateColliderBounds(c, Placed(Vector3(), Quaternion(), Vector3(5)));
    ExpectBox(c.Bounds, {-1, -2, -3}, {1, 2, 3}, "authored");
    ASSERT_EQ(c.Cuboid.size(), 8u);
    EXPECT_EQ(c.Cuboid[0], Vector3(1, 2, 3));
    EXPECT_EQ(c.Cuboid[7], Vector3(-1, -2, -3));
    // Rotated corners are kept in hundredths, so corner 3 at (-1, 2, -3) is stored as (-100, 200,
    // -300).
    EXPECT_EQ(c.RotatedCuboid[3], Vector3(-100, 200, -300));
    EXPECT_FALSE(NeedsBoundsUpdate(c));
}

TEST(ColliderBounds, GeometryFromTheModel) {
    const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    CollisionObjectComponent concave;
    concave.Type = ColliderType::CONCAVEMESH;
    // Whole triples only, and no index past the vertices.
    FillColliderGeometry(concave, v, {0, 1, 2, 2, 1, 3, 3, 9, 0, 1, 2});
    EXPECT_EQ(concave.Vertices, v);
    ASSERT_EQ(concave.Triangles.size(), 2u);
    EXPECT_EQ(concave.Triangles[0], (std::vector<Vector3>{v[2], v[1], v[0]}));
    EXPECT_EQ(concave.Triangles[1], (std::vector<Vector3>{v[3], v[1], v[2]}));

    CollisionObjectComponent mesh;
    mesh.Type = ColliderType::MESH;
    FillColliderGeometry(mesh, v, {0, 1, 2});
    EXPECT_EQ(mesh.Vertices, v);
    EXPECT_TRUE(mesh.Triangles.empty());

    CollisionObjectComponent sphere = phystest::Sphere(1.0f);
    FillColliderGeometry(sphere, v, {0, 1, 2});
    EXPECT_TRUE(sphere.Vertices.empty());
}

TEST(ColliderBounds, AabbOverlapPlacesEachBoxAtItsPosition) {
    const Aabb unit = Aabb::FromCentre(Vector3(), Vector3(1.0f));
    struct Case {
        Vector3 at;
        bool overlap;
    };
    // The unit box reaches 0.5 from its centre, so at a distance of 1.0 the faces touch, which
    // counts as overlap. A gap on a single axis is enough to separate the boxes.
    const Case cases[] = {{{0.5f, 0, 0}, true}, {{1.0f, 0, 0}, true}, {{1.01f, 0, 0}, false},
                          {{0, -1.0f, 0}, true}, {{0, 0, 1.2f}, false}, {{0.9f, 0.9f, 0.9f}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(AabbOverlap(unit, Placed(Vector3()), unit, Placed(c.at)), c.overlap) << c.at.x << c.at.y << c.at.z;
    }
}

} // namespace
