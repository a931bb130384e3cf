/*
 * Follows a body through one physics step: player input becomes a net force, forces become
 * velocities, and velocities move the transform. The two integration functions are first called
 * directly on loose components; the fixture then runs the input event, the whole step and the
 * bounds update in a world with one player. The sleep flag links the stages: input and force
 * integration wake a body, and applying the velocities clears its force and puts it back to sleep.
 * Bodies not marked kinematic are left where they are.
 */
#include "PhysicsWorld.h"

#include <cmath>

namespace {

using phystest::Placed;

TEST(PhysicsIntegration, ForcesIntoVelocities) {
    struct Case {
        const char* name;
        Vector3 force;
        float invMass;
        bool kinematic;
        Vector3 expectVelocity;
        float expectInvMass;
    };
    // Expected velocity is force x inverse mass x 0.1 s: 4 x 0.5 x 0.1 = 0.2. The threshold itself
    // is excluded: 0.01 would add 0.001, far more than the tolerance, but must add nothing. The
    // corrected inverse mass is written back to the body, so it is compared as well.
    const Case cases[] = {
        {"at the threshold nothing changes", {0.01f, 0, 0}, 1.0f, true, {0, 0, 0}, 1.0f},
        {"just above it the velocity changes", {0.0101f, 0, 0}, 1.0f, true, {0.00101f, 0, 0}, 1.0f},
        {"mass scales the acceleration", {4, 0, 0}, 0.5f, true, {0.2f, 0, 0}, 0.5f},
        {"a negative inverse mass becomes 0", {4, 0, 0}, -2.0f, true, {0, 0, 0}, 0.0f},
        {"a body that is not kinematic is left alone", {4, 0, 0}, 1.0f, false, {0, 0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBodyComponent b;
        b.IsKinematic = c.kinematic;
        b.InvMass = c.invMass;
        // Gravity is off so that the velocity comes from the force alone.
        b.CalGravity = false;
        b.NetForce = c.force;
        PhysicsCalculationSystem::IntegrateForces(0.1f, b);
        EXPECT_NEAR((b.Velocity - c.expectVelocity).Length(), 0.0f, 1e-7f);
        EXPECT_EQ(b.InvMass, c.expectInvMass);
    }

    // Gravity is an acceleration whatever the mass; a locked axis keeps no velocity.
    RigidBodyComponent heavy;
    heavy.IsKinematic = true;
    heavy.InvMass = 0.25f;
    heavy.Gravity = Vector3(0, -10, 0);
    heavy.IsAxisLocked = Bool3(false, false, true);
    heavy.Velocity = Vector3(0, 0, 3);
    heavy.IsAsleep = true;
    PhysicsCalculationSystem::IntegrateForces(0.1f, heavy);
    // -10 x 0.1 s = -1. Scaling by the inverse mass of 0.25 would give -0.25.
    EXPECT_NEAR(heavy.Velocity.y, -1.0f, 1e-5f);
    EXPECT_EQ(heavy.Velocity.z, 0.0f);
    // The body was put to sleep above; integrating must wake it, or the transform stage would skip
    // it.
    EXPECT_FALSE(heavy.IsAsleep);

    RigidBodyComponent spinning;
    spinning.IsKinematic = true;
    spinning.CalGravity = false;
    spinning.NetTorque = Vector3(0, 2, 0);
    PhysicsCalculationSystem::IntegrateForces(0.5f, spinning);
    // A torque of 2 over 0.5 s adds 1 to the angular velocity.
    EXPECT_EQ(spinning.AngularVelocity, Vector3(0, 1, 0));
}

TEST(PhysicsIntegration, VelocitiesIntoTheTransform) {
    TransformComponent t = Placed(Vector3(1, 2, 3));
    RigidBodyComponent b;
    b.IsKinematic = true;
    b.Velocity = Vector3(10, 0, 0);
    // Angular velocity is in degrees per second: 90 over 0.1 s turns the body by 9 degrees.
    b.AngularVelocity = Vector3(0, 90, 0);
    b.IsAxisLocked = Bool3(false, true, false);
    // A locked axis takes its position from here, so y jumps from 2 to 7 in a single step.
    b.AxisLock = Vector3(0, 7, 0);
    b.NetForce = Vector3(1, 1, 1);
    PhysicsApplySystem::ApplyToTransform(0.1f, t, b);
    EXPECT_NEAR(t.Position.x, 2.0f, 1e-6f);
    EXPECT_EQ(t.Position.y, 7.0f) << "held at the lock";
    // The previous transform is the one from before the move, so it still has the old position.
    EXPECT_EQ(b.PreviousTransform.Position, Vector3(1, 2, 3));
    // A turn about +y carries +x towards -z, hence the negated z in the angle below.
    const Vector3 turned = t.Rotation.Rotate(Vector3(1, 0, 0));
    EXPECT_NEAR(std::atan2(-turned.z, turned.x) * 180.0f / 3.14159265f, 9.0f, 1e-3f) << "9 degrees about +y";
    EXPECT_TRUE(t.Dirty);
    // The force is used up by the step; left in place it would act again in the next one.
    EXPECT_EQ(b.NetForce, Vector3());
    EXPECT_TRUE(b.IsAsleep);
    EXPECT_FALSE(b.IsChanged);

    // Asleep, it stays; without angular velocity the rotation stays.
    const Vector3 before = t.Position;
    // The first call left the body asleep, so its velocity of 10 must not move it a second time.
    PhysicsApplySystem::ApplyToTransform(0.1f, t, b);
    EXPECT_EQ(t.Position, before);
    RigidBodyComponent still;
    still.IsKinematic = true;
    TransformComponent u = Placed(Vector3(), Quaternion::FromAxisAngle(30, Vector3(1, 0, 0)));
    const Vector3 axisBefore = u.Rotation.Rotate(Vector3(0, 1, 0));
    // With no angular velocity there is no axis to turn about, and the existing 30 degrees must
    // survive.
    PhysicsApplySystem::ApplyToTransform(0.1f, u, still);
    EXPECT_NEAR((u.Rotation.Rotate(Vector3(0, 1, 0)) - axisBefore).Length(), 0.0f, 1e-6f);

    // Not kinematic: never moved, but its previous transform follows.
    RigidBodyComponent dead;
    dead.Velocity = Vector3(1, 0, 0);
    TransformComponent v = Placed(Vector3(4, 0, 0));
    PhysicsApplySystem::ApplyToTransform(0.1f, v, dead);
    EXPECT_EQ(v.Position, Vector3(4, 0, 0));
    EXPECT_EQ(dead.PreviousTransform.Position, Vector3(4, 0, 0));
}

class PhysicsLoopTest : public phystest::PhysicsWorld {
protected:
    ecs::EntityId player = 0;
    void SetUp() override {
        // Must come first: the world and the accessors used below belong to the base fixture.
        PhysicsWorld::SetUp();
        auto* a = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, PlayerComponent, RigidBodyComponent,
                                                       ChildrenComponent>();
        player = a->CreateEntity()->id;
        RigidBodyComponent& body = BodyOf(player);
        // Without this flag the integration would leave the player alone and no force could move
        // it.
        body.IsKinematic = true;
        body.CalGravity = false;
    }
    // Returns the force of a single input event. Clearing the force first keeps earlier calls out
    // of the result, and reading it straight after Emit relies on the handler having run by then.
    Vector3 Push() {
        BodyOf(player).NetForce = Vector3();
        w.Emit<PhysicsPlayerInputEvent>();
        return BodyOf(player).NetForce;
    }
    // Marks a key as held. Keys add up over calls until the map is cleared or an entry is set to
    // 0.
    static void Key(std::int32_t key) { Tarnex::g_InputSystem.keyStates[key] = 2; }
    static void ExpectVector(const Vector3& v, const Vector3& expected, const char* what) {
        EXPECT_NEAR((v - expected).Length(), 0.0f, 1e-4f)
            << what << ": " << v.x << ", " << v.y << ", " << v.z;
    }
};

TEST_F(PhysicsLoopTest, PlayerMovesWithTheKeysAndTheLeftStick) {
    Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    ExpectVector(Push(), Vector3(), "no input");
    EXPECT_FALSE(BodyOf(player).IsAsleep) << "the call still wakes the body";

    Key('W');
    ExpectVector(Push(), Vector3(0, 0, -20), "W: forward");
    input.keyStates.clear();
    Key('S');
    ExpectVector(Push(), Vector3(0, 0, 20), "S: back");
    Key('A');
    // Two keys give the direction (-1, 0, 1), divided by its length so that a diagonal pushes with
    // 20 as well and not with 28.3.
    ExpectVector(Push(), Vector3(-20, 0, 20) / std::sqrt(2.0f), "S and A: normalised diagonal");
    Key('D');
    // S, A and D are all down now; the sideways parts cancel and S alone remains.
    ExpectVector(Push(), Vector3(0, 0, 20), "A and D cancel");
    input.keyStates['S'] = 0;
    ExpectVector(Push(), Vector3(), "a released key does not count");

    // The forward direction is the player's own.
    TransformOf(player).Rotation = Quaternion::FromAxisAngle(90, Vector3(0, 1, 0));
    input.keyStates.clear();
    Key('W');
    // A quarter turn about +y carries the forward direction -z to -x.
    ExpectVector(Push(), Vector3(-20, 0, 0), "turned left, forward is -x");
    TransformOf(player).Rotation = Quaternion();

    // The stick replaces the keys once it leaves its dead zone.
    input.leftStick = Vector2(0.5f, 0.0f);
    input.controllerState.gamepad.thumbLX = 7849;
    input.controllerState.gamepad.thumbLY = -7849;
    ExpectVector(Push(), Vector3(0, 0, -20), "stick inside its dead zone: keys");
    // One more than 7849 on one axis is enough to leave the dead zone; the force is then 0.5 x 20
    // = 10.
    input.controllerState.gamepad.thumbLX = 7850;
    ExpectVector(Push(), Vector3(10, 0, 0), "stick: half right");

    // Speed Modifier scales the force and the speed limit.
    w.GetComponent<PlayerComponent>(player)->SpeedModifier = 2.0f;
    ExpectVector(Push(), Vector3(20, 0, 0), "modifier 2");
    // The limit compares the sum of the sizes along x and z, not the length: 6 + 4 = 10 reaches 5
    // x 2, although the length is only about 7.2. With -3.9 the sum is 9.9 and the force returns.
    BodyOf(player).Velocity = Vector3(6, 0, -4);
    ExpectVector(Push(), Vector3(), "at 5 x the modifier no force");
    BodyOf(player).Velocity = Vector3(6, 0, -3.9f);
    ExpectVector(Push(), Vector3(20, 0, 0), "below it the force comes back");

    // The speed is still below the limit here, so only the lock can remove the force.
    w.GetComponent<PlayerComponent>(player)->MovementLocked = true;
    ExpectVector(Push(), Vector3(), "Movement Locked");
}

TEST_F(PhysicsLoopTest, TheStepMovesThePlayerOnlyWhileTheGameIsActive) {
    Key('D');
    loop->Step(0.1f);
    EXPECT_NEAR(BodyOf(player).Velocity.x, 2.0f, 1e-5f) << "force 20, mass 1, 0.1 s";
    // The position uses the velocity just computed: 2 x 0.1 = 0.2. Moving before integrating would
    // leave the player at 0.
    EXPECT_NEAR(TransformOf(player).Position.x, 0.2f, 1e-5f);

    // D is still held, so a step that ran would change both velocity and position. Run is used
    // instead of Step because it is the call that has to respect the active state.
    SetGameActive(false);
    GetFrameTimer().Tick();
    static_cast<ecs::SystemBase*>(loop)->Run();
    EXPECT_NEAR(TransformOf(player).Position.x, 0.2f, 1e-5f) << "nothing runs while the game is not active";
    EXPECT_NEAR(BodyOf(player).Velocity.x, 2.0f, 1e-5f);
}

TEST_F(PhysicsLoopTest, BoundsFollowTheBodyButNotAFixedCollider) {
    CollisionObjectComponent sphere = phystest::Sphere(0.5f);
    const ecs::EntityId moving = Body(sphere, Placed(Vector3()));
    const ecs::EntityId fixed = Fixed(phystest::Box(Vector3(0.5f), Placed(Vector3())), Placed(Vector3()));
    preUpdate->Update();
    EXPECT_EQ(ColliderOf(moving).Bounds.mMax, Vector3(0.5f));
    EXPECT_FALSE(ColliderOf(moving).IsChecked);

    TransformOf(moving).Scale = Vector3(2.0f);
    // Turning the box must not change its stored bounds until UpdateBounds asks for it; the half
    // width then grows from 0.5 to 0.5 x sqrt(2) = 0.7071.
    TransformOf(fixed).Rotation = Quaternion::FromAxisAngle(45, Vector3(0, 1, 0));
    preUpdate->Update();
    EXPECT_EQ(ColliderOf(moving).Bounds.mMax, Vector3(1.0f)) << "a body's bounds follow its transform";
    EXPECT_EQ(ColliderOf(fixed).Bounds.mMax, Vector3(0.5f)) << "a collider without a body keeps its bounds";
    ColliderOf(fixed).UpdateBounds = true;
    preUpdate->Update();
    EXPECT_NEAR(ColliderOf(fixed).Bounds.mMax.x, 0.7071f, 1e-3f);

    // Turned into a sphere, a mesh collider forgets its vertices.
    ColliderOf(fixed).Type = ColliderType::SPHERE;
    preUpdate->Update();
    EXPECT_TRUE(ColliderOf(fixed).Vertices.empty());
    EXPECT_TRUE(ColliderOf(fixed).RotatedCuboid.empty());
}

} // namespace
