/*
 * Drives small scenes through the physics loop and checks which contacts are reported, in what
 * order, and how velocities and positions answer them. A typical test places entities with Body or
 * Fixed, runs one or more frames and then reads the recorded events and the components. Creation
 * order is part of several scenes, because pairs are met in query order and the first body in that
 * order becomes the first side of the event. The last test leaves the world out and feeds contacts
 * straight to ResolveCollisionImpulse.
 */
#include "PhysicsWorld.h"

#include <cmath>

namespace {

using phystest::Placed;

class CollisionSystemTest : public phystest::PhysicsWorld {};

TEST_F(CollisionSystemTest, HeadOnSpheresSwapVelocitiesWithOneCollideEvent) {
    const ecs::EntityId a = Body(phystest::Sphere(1.0f), Placed(Vector3(-1, 0, 0)), Kinematic(Vector3(1, 0, 0)));
    const ecs::EntityId b = Body(phystest::Sphere(1.0f), Placed(Vector3(0.95f, 0, 0)), Kinematic(Vector3(-1, 0, 0)));
    // The centres are 1.95 apart with radii adding up to 2, so the spheres already overlap by
    // 0.05. After the swap, a moves by -1 * 0.01 from -1 to -1.01, which shows that the new
    // velocity is applied within the same frame.
    Frame(0.01f);
    EXPECT_NEAR(BodyOf(a).Velocity.x, -1.0f, 1e-5f);
    EXPECT_NEAR(BodyOf(b).Velocity.x, 1.0f, 1e-5f);
    ASSERT_EQ(events.collisions.size(), 1u);
    EXPECT_EQ(events.collisions[0].first, a);
    EXPECT_EQ(events.collisions[0].second, b);
    EXPECT_FALSE(events.collisions[0].trigger);
    // They moved apart with their new velocities.
    EXPECT_NEAR(TransformOf(a).Position.x, -1.01f, 1e-5f);
}

TEST_F(CollisionSystemTest, TriggerRaisesOnlyTheTriggerEvent) {
    CollisionObjectComponent zone = phystest::Sphere(1.0f);
    zone.IsTrigger = true;
    // Starts 1.2 from the zone with radii adding up to 1.5, and three frames bring it only 0.03
    // closer, so the contact lasts throughout. The zone has no body and takes no outer turn, which
    // is why the body is the first side.
    const ecs::EntityId body = Body(phystest::Sphere(0.5f), Placed(Vector3(1.2f, 0, 0)), Kinematic(Vector3(-1, 0, 0)));
    const ecs::EntityId trigger = Fixed(zone, Placed(Vector3()));
    for (int i = 0; i < 3; ++i)
        Frame(0.01f);
    ASSERT_EQ(events.collisions.size(), 3u) << "once per frame while the contact lasts";
    for (const auto& e : events.collisions) {
        EXPECT_TRUE(e.trigger);
        EXPECT_EQ(e.first, body);
        EXPECT_EQ(e.second, trigger);
    }
    EXPECT_EQ(BodyOf(body).Velocity, Vector3(-1, 0, 0)) << "a trigger never changes velocities";

    // Two triggers never meet.
    events.Clear();
    // Both colliders still overlap, so the missing event comes from the trigger flags alone.
    ColliderOf(body).IsTrigger = true;
    Frame(0.01f);
    EXPECT_TRUE(events.collisions.empty());
}

TEST_F(CollisionSystemTest, BoxDroppedOnAFloorPlaneComesToRest) {
    const TransformComponent start = Placed(Vector3(0, 1.5f, 0));
    // The lower face starts one unit above the floor. That fall takes about 0.45 seconds, or 27
    // frames, which leaves most of the 240 frames for settling.
    const ecs::EntityId box =
        Body(phystest::Box(Vector3(0.5f), start), start, Kinematic(Vector3(), Vector3(0, -9.81f, 0)));
    Fixed(phystest::Plane(Vector3(0, 1, 0), 0.25f), Placed(Vector3(0, -0.25f, 0))); // face at y = 0
    float lowest = 10.0f;
    for (int frame = 0; frame < 240; ++frame) {
        Frame(1.0f / 60.0f);
        // Tracks the lowest height over all frames, because the final height alone would hide a
        // box that sank in and was pushed back out.
        lowest = std::min(lowest, TransformOf(box).Position.y);
    }
    const float restingY = TransformOf(box).Position.y;
    EXPECT_NEAR(restingY, 0.5f, 0.02f) << "the box's lower face on the floor";
    EXPECT_GT(lowest, 0.45f) << "it never sank through";
    // Two more seconds at rest would reveal a slow drift that the first check is too early to see.
    for (int frame = 0; frame < 120; ++frame)
        Frame(1.0f / 60.0f);
    EXPECT_NEAR(TransformOf(box).Position.y, restingY, 0.01f) << "and it stays there";
    EXPECT_FALSE(events.collisions.empty());
}

TEST_F(CollisionSystemTest, BodiesThatNothingCanPushSkipTheResponse) {
    RigidBodyComponent heavy = Kinematic(Vector3(1, 0, 0));
    heavy.InvMass = 0.0f;
    // Copied after InvMass was set, so both bodies have an inverse mass of zero. Dividing an
    // impulse by their sum would give infinity or NaN, which the checks on velocity and position
    // would catch.
    RigidBodyComponent wall = heavy;
    wall.Velocity = Vector3(-1, 0, 0);
    const ecs::EntityId a = Body(phystest::Sphere(1.0f), Placed(Vector3(-0.9f, 0, 0)), heavy);
    const ecs::EntityId b = Body(phystest::Sphere(1.0f), Placed(Vector3(0.9f, 0, 0)), wall);
    Frame(0.01f);
    EXPECT_EQ(events.collisions.size(), 1u) << "the contact is still reported";
    EXPECT_EQ(BodyOf(a).Velocity, Vector3(1, 0, 0));
    EXPECT_EQ(BodyOf(b).Velocity, Vector3(-1, 0, 0));
    EXPECT_FALSE(std::isnan(TransformOf(a).Position.x));
}

TEST_F(CollisionSystemTest, AsleepBodyMeetsOnlyTriggersFromItsOwnSide) {
    RigidBodyComponent sleeper = Kinematic(Vector3(1, 0, 0));
    sleeper.CalGravity = false; // nothing wakes it
    sleeper.IsAsleep = true;
    const ecs::EntityId a = Body(phystest::Sphere(1.0f), Placed(Vector3()), sleeper);
    // Overlaps the sleeper by 0.5, so distance is not what prevents the event. The sphere has no
    // body, so the pair could only be found on the sleeper's turn.
    Fixed(phystest::Sphere(1.0f), Placed(Vector3(1.5f, 0, 0)));
    Frame(0.01f);
    EXPECT_TRUE(events.collisions.empty());
    EXPECT_EQ(BodyOf(a).Velocity, Vector3(1, 0, 0));

    CollisionObjectComponent zone = phystest::Sphere(1.0f);
    zone.IsTrigger = true;
    Fixed(zone, Placed(Vector3(-1.5f, 0, 0)));
    Frame(0.01f);
    // The solid sphere is still in place and overlapping, so exactly one event means that the zone
    // was met and the sphere was passed over again.
    ASSERT_EQ(events.collisions.size(), 1u);
    EXPECT_TRUE(events.collisions[0].trigger);
}

TEST_F(CollisionSystemTest, ThreeOverlappingBodiesAreEachPairedOnce) {
    const ecs::EntityId a = Body(phystest::Sphere(1.0f), Placed(Vector3(0, 0, 0)), Kinematic(Vector3(0, 1, 0)));
    const ecs::EntityId b = Body(phystest::Sphere(1.0f), Placed(Vector3(1, 0, 0)), Kinematic());
    const ecs::EntityId c = Body(phystest::Sphere(1.0f), Placed(Vector3(0.5f, 1, 0)), Kinematic());
    // A step of zero keeps the spheres where they are. The centre distances are 1 and about 1.12,
    // all below 2. On a's turn it meets b and c; on b's turn a is already checked, so only c is
    // left, and c finds nobody.
    Frame(0.0f);
    ASSERT_EQ(events.collisions.size(), 3u);
    EXPECT_EQ(events.collisions[0].first, a);
    EXPECT_EQ(events.collisions[0].second, b);
    EXPECT_EQ(events.collisions[1].first, a);
    EXPECT_EQ(events.collisions[1].second, c);
    EXPECT_EQ(events.collisions[2].first, b);
    EXPECT_EQ(events.collisions[2].second, c);
}

TEST_F(CollisionSystemTest, OtherCollidersAreMetInRowOrderAfterARemoval) {
    // Three colliders without bodies; removing the first moves the last into
    // its row, so rows now hold c, b while b arrived first.
    const ecs::EntityId a = Fixed(phystest::Sphere(0.5f), Placed(Vector3(5, 0, 0)));
    const ecs::EntityId b = Fixed(phystest::Sphere(0.5f), Placed(Vector3(-0.6f, 0, 0)));
    const ecs::EntityId c = Fixed(phystest::Sphere(0.5f), Placed(Vector3(0.6f, 0, 0)));
    w.DestroyEntity(a);
    w.Flush();
    // Fatal, because the order expected below depends on c having taken row 0.
    ASSERT_EQ(w.entityMgr->GetEntity(c)->row, 0u);
    const ecs::EntityId body = Body(phystest::Sphere(0.5f), Placed(Vector3()), Kinematic(Vector3(0, 0.1f, 0)));
    Frame(0.0f);
    // Both contacts, each once, in the order every query walk gives.
    ASSERT_EQ(events.collisions.size(), 2u);
    // The body is the first side because b and c have none of their own. Both overlap it by 0.4,
    // so only the walk order decides that c comes before b.
    EXPECT_EQ(events.collisions[0].first, body);
    EXPECT_EQ(events.collisions[0].second, c);
    EXPECT_EQ(events.collisions[1].second, b);
}

TEST_F(CollisionSystemTest, LaterPairsSeeTheVelocitiesOfEarlierContacts) {
    // a knocks b far to the right, where c now meets it; c is paired with b
    // before b's own turn.
    const ecs::EntityId a = Body(phystest::Sphere(0.5f), Placed(Vector3(-1, 0, 0)), Kinematic(Vector3(10, 0, 0)));
    // Created between a and b on purpose: c must take its turn after a has changed b, and before
    // b's own turn.
    const ecs::EntityId c = Body(phystest::Sphere(0.5f), Placed(Vector3(2.6f, 0, 0)), Kinematic(Vector3(0, 0.01f, 0)));
    const ecs::EntityId b = Body(phystest::Sphere(0.5f), Placed(Vector3(0.9f, 0, 0)), Kinematic(Vector3(0, 0.01f, 0)));
    // d bounces off the nearly immovable e far to the left, back into f.
    RigidBodyComponent wall;
    wall.InvMass = 0.0001f;
    // Moving left, d closes its gap of 0.9 to e and bounces back at nearly the same speed. Only
    // with that new velocity does it sweep towards f, which is 0.9 away on the right. This group
    // sits 5 units above the other, so the two do not mix.
    const ecs::EntityId d = Body(phystest::Sphere(0.5f), Placed(Vector3(0, 5, 0)), Kinematic(Vector3(-10, 0, 0)));
    const ecs::EntityId e = Body(phystest::Sphere(0.5f), Placed(Vector3(-1.9f, 5, 0)), wall);
    const ecs::EntityId f = Fixed(phystest::Sphere(0.5f), Placed(Vector3(1.9f, 5, 0)));
    loop->Step(0.1f);
    ASSERT_EQ(events.collisions.size(), 4u);
    const std::pair<ecs::EntityId, ecs::EntityId> expected[4] = {{a, b}, {c, b}, {d, e}, {d, f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events.collisions[i].first, expected[i].first) << i;
        EXPECT_EQ(events.collisions[i].second, expected[i].second) << i;
    }
}

TEST(ResolveCollisionImpulse, ImpulseAndFriction) {
    auto body = [](const Vector3& v, float restitution = 1.0f, bool kinematic = true) {
        RigidBodyComponent b;
        b.Velocity = v;
        b.Restitution = restitution;
        b.IsKinematic = kinematic;
        return b;
    };
    const CollisionObjectComponent moving, fixed = [] {
        CollisionObjectComponent c;
        c.IsStatic = true;
        return c;
    }();
    struct Case {
        const char* name;
        RigidBodyComponent a, b;
        Vector3 normal;
        Vector3 expectA, expectB;
    };
    RigidBodyComponent frictionA = body(Vector3(1, -1, 0), 0.0f);
    frictionA.DynamicFriction = 0.5f;
    const RigidBodyComponent slow = body(Vector3(0.04f, -0.02f, 0));
    const RigidBodyComponent justMoving = body(Vector3(0.05f, -0.02f, 0));
    // Normals point from a to b. In the falling case the closing speed is 2 and the restitution 1,
    // giving (1 + 1) * 2 = 4, of which a's half share is 2, so -2 becomes 0. In the friction case
    // restitution 0 leaves a share of 0.5, so y goes from -1 to -0.5, and the slide loses half of
    // that share, from 1 to 0.75. The last two rows show that the rest threshold is strict: 0.04
    // stops, 0.05 does not.
    const Case cases[] = {
        {"falling onto a floor without a body", body(Vector3(0, -2, 0)), body(Vector3(), 1.0f, false),
         Vector3(0, -1, 0), Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {"head-on exchange", body(Vector3(1, 0, 0)), body(Vector3(-1, 0, 0)), Vector3(1, 0, 0), Vector3(-1, 0, 0),
         Vector3(1, 0, 0)},
        {"restitution 0.5 x 0", body(Vector3(1, 0, 0), 0.5f), body(Vector3(-1, 0, 0), 0.0f), Vector3(1, 0, 0),
         Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {"already separating", body(Vector3(-1, 0, 0)), body(Vector3(1, 0, 0)), Vector3(1, 0, 0), Vector3(-1, 0, 0),
         Vector3(1, 0, 0)},
        {"dynamic friction slows the slide", frictionA, body(Vector3(), 1.0f, false), Vector3(0, -1, 0),
         Vector3(0.75f, -0.5f, 0), Vector3(0, 0, 0)},
        {"a result below 0.05 comes to rest", slow, body(Vector3(), 1.0f, false), Vector3(0, -1, 0),
         Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {"a result of 0.05 keeps moving", justMoving, body(Vector3(), 1.0f, false), Vector3(0, -1, 0),
         Vector3(0.05f, 0, 0), Vector3(0, 0, 0)},
    };
    // Takes a copy of the case, because the call changes both velocities in place and the table is
    // const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const Contact contact(Vector3(), Vector3(), c.normal, 0.1f);
        ResolveCollisionImpulse(contact, moving, c.a, moving, c.b);
        // The length of the difference covers all three components in a single check, including an
        // unwanted change along an axis the case does not use.
        EXPECT_NEAR((c.a.Velocity - c.expectA).Length(), 0.0f, 1e-5f)
            << c.a.Velocity.x << ", " << c.a.Velocity.y << ", " << c.a.Velocity.z;
        EXPECT_NEAR((c.b.Velocity - c.expectB).Length(), 0.0f, 1e-5f);
    }
    // A static side is not moved, and two static sides nothing at all.
    RigidBodyComponent a = body(Vector3(1, 0, 0)), b = body(Vector3(-1, 0, 0));
    ResolveCollisionImpulse(Contact(Vector3(), Vector3(), Vector3(1, 0, 0), 0.1f), moving, a, fixed, b);
    EXPECT_EQ(b.Velocity, Vector3(-1, 0, 0));
    // The static side still counts in the mass sum: a takes half of 4 and goes from 1 to -1, as in
    // the head-on exchange. Leaving it out would give 1 - 4 = -3.
    EXPECT_NEAR(a.Velocity.x, -1.0f, 1e-5f);
    // Rebuilt because the call above turned a around. The other body kept its velocity, so the two
    // are approaching again and only the static flags can prevent a response.
    a = body(Vector3(1, 0, 0));
    ResolveCollisionImpulse(Contact(Vector3(), Vector3(), Vector3(1, 0, 0), 0.1f), fixed, a, fixed, b);
    EXPECT_EQ(a.Velocity, Vector3(1, 0, 0));
}

} // namespace
