/*
 * Pins down the file format and the copy behaviour of the collider and rigid body components. Both
 * mix settings that belong in a file with values used only at run time, and the writer leaves the
 * latter out. The tests therefore check the two groups by different means: settings by a round
 * trip through JSON, run-time values by direct comparison after a copy or move. One test also
 * works through the force and torque sums of a body.
 */
#include "ComponentJson.h"

#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"

#include <gtest/gtest.h>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;

// Comparing the whole text fixes the key order and the number format as well as the values.
// Vertices, Triangles, UpdateBounds, OldRadius and IsChecked have no key here.
TEST(CollisionObjectComponent, DefaultObjectCarriesOnlyTheFileKeys) {
    EXPECT_EQ(Write(CollisionObjectComponent{}), R"({
    "Component Name": "CollisionObjectComponent",
    "GUID": 4105236024050820567,
    "Type": "NONE",
    "Bounds": {
        "mMin": {
            "x": 0.0,
            "y": 0.0,
            "z": 0.0
        },
        "mMax": {
            "x": 0.0,
            "y": 0.0,
            "z": 0.0
        }
    },
    "Center": {
        "x": 0.0,
        "y": 0.0,
        "z": 0.0
    },
    "Radius": 0.0,
    "DoubleSided": false,
    "IsTrigger": false,
    "IsStatic": false
})");
}

TEST(CollisionObjectComponent, WriteReadKeepsTheShapeAndReadSetsEvenUnwrittenProperties) {
    CollisionObjectComponent c;
    c.Type = ColliderType::CONCAVEMESH;
    c.Bounds = {Vector3(-1, -2, -3), Vector3(1, 2, 3)};
    c.Center = Vector3(0.5f, 0, 0);
    c.Radius = 2.5f;
    c.DoubleSided = true;
    c.IsTrigger = true;
    c.IsStatic = true;
    ExpectWriteReadEqual(c);

    // The reader does not look at NO_SERIALIZE: a file that names one sets it.
    CollisionObjectComponent r;
    // A hand-written file can therefore set values that the writer would never put there; loading
    // and saving such a file loses them again.
    Read(r, R"({"Type": "SPHERE", "UpdateBounds": true, "OldRadius": 4.0, "Vertices": [{"x": 1, "y": 2, "z": 3}]})");
    EXPECT_EQ(r.Type, ColliderType::SPHERE);
    EXPECT_TRUE(r.UpdateBounds);
    EXPECT_FLOAT_EQ(r.OldRadius, 4.0f);
    // ASSERT ends the test on a wrong size, so the index below cannot reach into an empty list.
    ASSERT_EQ(r.Vertices.size(), 1u);
    EXPECT_EQ(r.Vertices[0], Vector3(1, 2, 3));
}

TEST(CollisionObjectComponent, MoveTakesTheListsAndCopyKeepsTheSource) {
    CollisionObjectComponent a;
    a.Vertices = {Vector3(1, 0, 0), Vector3(0, 1, 0)};
    a.Triangles = {{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}};
    a.IsChecked = true;
    CollisionObjectComponent copy;
    // The copy has to come before the move, because the move empties the lists it is compared
    // with.
    copy = a;
    EXPECT_EQ(copy.Vertices, a.Vertices);
    EXPECT_EQ(copy.Triangles, a.Triangles);
    EXPECT_TRUE(copy.IsChecked);
    CollisionObjectComponent moved;
    moved = std::move(a);
    EXPECT_EQ(moved.Vertices.size(), 2u);
    EXPECT_EQ(moved.Triangles.size(), 1u);
    // Reading the source after the move is intended: it must be left without vertices and
    // triangles, not with a second set of them.
    EXPECT_TRUE(a.Vertices.empty());
    EXPECT_TRUE(a.Triangles.empty());
}

// NetForce, NetTorque, IsAsleep, IsChanged and PreviousTransform are missing from the text. The
// inertia starts as the identity matrix and the inverse mass as 1.
TEST(RigidBodyComponent, DefaultObjectLeavesOutTheAccumulatorsAndRuntimeFlags) {
    EXPECT_EQ(Write(RigidBodyComponent{}), R"({
    "Component Name": "RigidBodyComponent",
    "GUID": 4714581856284973307,
    "Inertia": {
        "m00": 1.0,
        "m01": 0.0,
        "m02": 0.0,
        "m10": 0.0,
        "m11": 1.0,
        "m12": 0.0,
        "m20": 0.0,
        "m21": 0.0,
        "m22": 1.0
    },
    "Gravity": {
        "x": 0.0,
        "y": 0.0,
        "z": 0.0
    },
    "Velocity": {
        "x": 0.0,
        "y": 0.0,
        "z": 0.0
    },
    "AngularVelocity": {
        "x": 0.0,
        "y": 0.0,
        "z": 0.0
    },
    "AxisLock": {
        "x": 0.0,
        "y": 0.0,
        "z": 0.0
    },
    "IsAxisLocked": {
        "x": false,
        "y": false,
        "z": false
    },
    "InvMass": 1.0,
    "StaticFriction": 0.0,
    "DynamicFriction": 0.0,
    "Restitution": 1.0,
    "TakesGravity": true,
    "CalGravity": true,
    "IsKinematic": false
})");
}

TEST(RigidBodyComponent, ForceAtAPointAddsForceAndTorqueAndWakesTheBody) {
    RigidBodyComponent body;
    // Both flags start opposite to the expected result, so the call itself has to change them.
    body.IsAsleep = true;
    body.IsChanged = false;
    // The force comes first and the point second. The torque is point cross force: (1, 0, 0) x (0,
    // 0, 1) = (0, -1, 0). Swapping the arguments would turn the sign of the y part.
    body.AddForceAtPoint(Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(body.NetForce, Vector3(0, 0, 1));
    EXPECT_EQ(body.NetTorque, Vector3(0, -1, 0));
    EXPECT_FALSE(body.IsAsleep);
    EXPECT_TRUE(body.IsChanged);
    // Calls add up until something resets the sums: (0, 0, 1) plus (0, -9.8, 0) gives (0, -9.8,
    // 1).
    body.AddForceAtPoint(Vector3(0, -9.8f, 0), Vector3(0, 0, 0));
    EXPECT_EQ(body.NetForce, Vector3(0, -9.8f, 1));
    EXPECT_EQ(body.NetTorque, Vector3(0, -1, 0)) << "a force at the origin adds no torque";
}

TEST(RigidBodyComponent, WriteReadKeepsEveryReflectedValueAndCopiesCarryTheRest) {
    RigidBodyComponent body;
    body.Gravity = Vector3(0, -9.8f, 0);
    body.Velocity = Vector3(1, 2, 3);
    body.IsAxisLocked = Bool3(true, false, true);
    body.InvMass = 0.0f;
    body.Restitution = 0.5f;
    body.IsKinematic = true;
    body.TakesGravity = false;
    ExpectWriteReadEqual(body);

    // These three are set only after the round trip, since the writer skips them and a file could
    // not bring them back. Only the assignment below can carry them over.
    body.NetForce = Vector3(4, 5, 6);
    body.IsAsleep = true;
    body.PreviousTransform.SetPosition(Vector3(7, 8, 9));
    RigidBodyComponent copy;
    copy = body;
    EXPECT_EQ(copy.NetForce, Vector3(4, 5, 6));
    EXPECT_TRUE(copy.IsAsleep);
    EXPECT_EQ(copy.PreviousTransform.Position, Vector3(7, 8, 9));
    // Equal text covers the written settings in one comparison; it says nothing about the run-time
    // values, which is why those are compared one by one above.
    EXPECT_EQ(Write(copy), Write(body));
}

} // namespace
