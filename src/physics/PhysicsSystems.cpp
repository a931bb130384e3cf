/*
 * Runs the physics of a frame: colliders are prepared, then the frame time is cut into short steps
 * of input, force integration, collision and movement. The stages share state through
 * RigidBodyComponent: input and gravity add to its forces, PhysicsCalculationSystem turns them
 * into velocity, and PhysicsApplySystem moves the transform and clears them. IsAsleep links the
 * last two, as a body moves only if something woke it since its last move. PreviousTransform,
 * saved by the apply stage, tells the next preparation which bounds are out of date.
 */
#include "physics/PhysicsSystems.h"

#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "ecs/EntityLoop.h"
#include "ecs/SystemMgr.h"
#include "physics/ColliderBounds.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"

#include <cmath>
#include <cstdlib>

namespace {

// A key without an entry in the map counts as up.
bool KeyDown(const Tarnex::InputSystem& input, std::int32_t key) {
    const auto it = input.keyStates.find(key);
    return it != input.keyStates.end() && it->second > 0;
}

// Compares exactly, without a tolerance, so even the smallest movement refreshes the bounds.
bool Moved(const TransformComponent& before, const TransformComponent& now) {
    return before.Position != now.Position || before.Scale != now.Scale || before.Rotation != now.Rotation;
}

} // namespace

// ---- PhysicsPreUpdate ----

PhysicsPreUpdate::PhysicsPreUpdate() {
    ecs::SetSignatureBits<MeshComponent, CollisionObjectComponent, TransformComponent>(meshColliders_.required);
    ecs::SetSignatureBits<CollisionObjectComponent, TransformComponent>(colliders_.required);
}

// Geometry comes before bounds, so a collider that gets its vertices in this pass also has bounds
// from them in the same frame.
void PhysicsPreUpdate::Update() {
    ecs::ForEachEntity<MeshComponent, CollisionObjectComponent>(
        *archetypeMgr, meshColliders_,
        [this](ecs::EntityId, MeshComponent& mesh, CollisionObjectComponent& collider) {
            BuildMeshColliderVertices(mesh, collider);
        });
    ecs::ForEachEntity<CollisionObjectComponent, TransformComponent>(
        *archetypeMgr, colliders_,
        [this](ecs::EntityId id, CollisionObjectComponent& collider, TransformComponent& transform) {
            UpdateColliderBounds(id, collider, transform);
        });
}

void PhysicsPreUpdate::BuildMeshColliderVertices(const MeshComponent& mesh, CollisionObjectComponent& collider) {
    // Filled vertices mark the work as done. While the model is still missing they stay empty, so
    // the lookup is repeated on every pass until it succeeds.
    if (!collider.Vertices.empty() || mesh.MeshID.IsZero())
        return;
    if (collider.Type != ColliderType::CUBOID && collider.Type != ColliderType::MESH &&
        collider.Type != ColliderType::CONCAVEMESH)
        return;
    const ModelResource* model = g_ResourceMgr.FindResource<ModelResource>(mesh.MeshID);
    if (model == nullptr || model->GetMeshes().empty() || model->GetMeshes().front() == nullptr)
        return;
    // Only the model's first mesh shapes the collider; further meshes add nothing.
    const Mesh& first = *model->GetMeshes().front();
    FillColliderGeometry(collider, first.GetVertexPositions(), first.indices);
}

void PhysicsPreUpdate::UpdateColliderBounds(ecs::EntityId entity, CollisionObjectComponent& collider,
                                            const TransformComponent& transform) {
    // Cleared before the type check, so colliders of type NONE are reset too.
    collider.IsChecked = false;
    if (collider.Type == ColliderType::NONE)
        return;
    // A collider switched to a plane or sphere drops the geometry of its former type. Emptying
    // Vertices also lets BuildMeshColliderVertices fill it afresh if the type is switched back.
    if ((collider.Type == ColliderType::PLANE || collider.Type == ColliderType::SPHERE) &&
        !collider.Vertices.empty()) {
        collider.Vertices.clear();
        collider.OldVertices.clear();
        collider.Triangles.clear();
        collider.Cuboid.clear();
        collider.RotatedCuboid.clear();
    }
    // The collider's own changes are enough for a refresh, with or without a body. The leading ::
    // is needed because this method hides the free function of the same name.
    if (NeedsBoundsUpdate(collider)) {
        ::UpdateColliderBounds(collider, transform);
        return;
    }
    // Movement is noticed only through a body's PreviousTransform, so moving an entity without a
    // rigid body does not refresh its bounds here.
    const RigidBodyComponent* body = GetComponent<RigidBodyComponent>(entity);
    if (body != nullptr && Moved(body->PreviousTransform, transform))
        ::UpdateColliderBounds(collider, transform);
}

// ---- PhysicsLoop ----

PhysicsLoop::PhysicsLoop() {
    ecs::SetSignatureBits<RigidBodyComponent, TransformComponent>(rootBodies_.required);
    // Entities with a parent are left out because ComputeMatrix on their own transform would not
    // include the parent's.
    ecs::SetSignatureBits<ParentComponent>(rootBodies_.excluded);
}

void PhysicsLoop::Update() {
    if (!IsGameActive())
        return;
    Advance(static_cast<float>(GetFrameTimer().GetScaledDelta()));
}

void PhysicsLoop::Advance(float dt) {
    int steps = 1;
    // The small allowance keeps rounding from adding a step: a dt of 1/30 may divide to just over
    // 2 and still gives 2 steps, not 3. A dt of 0.02 gives 1.2, so 2 steps of 0.01. A dt of 0
    // still runs one step.
    if (dt > kMaxStep)
        steps = static_cast<int>(std::ceil(dt / kMaxStep - 1e-3f));
    const float each = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // Skipped before the first step, for which the frame's own PhysicsPreUpdate has prepared
        // the colliders.
        if (i > 0)
            BetweenSteps();
        Step(each);
    }
}

void PhysicsLoop::BetweenSteps() {
    // Bodies in a tree keep their world matrix until the frame's hierarchy
    // pass; every other moved body gets its own again now.
    ecs::ForEachEntity<TransformComponent>(*archetypeMgr, rootBodies_, [](ecs::EntityId, TransformComponent& t) {
        // The bounds check of the pair tests reads WorldMatrix; without this it would place boxes
        // where the bodies stood before the last step. Dirty stays set, so later passes can still
        // see the change.
        if (t.Dirty)
            t.WorldMatrix = t.ComputeMatrix();
    });
    if (PhysicsPreUpdate* prepare = GetSystem<PhysicsPreUpdate>())
        prepare->Update();
}

// The order matters: input must add its force before the calculation uses it, collision works on
// the new velocities, and apply moves the bodies and clears the forces. Input is emitted in every
// step because the force of the previous one is gone by then.
void PhysicsLoop::Step(float dt) {
    Emit<PhysicsPlayerInputEvent>();
    OnCalculate.Emit(dt, 0);
    OnCollide.Emit(dt, false);
    OnApply.Emit(dt);
}

// ---- PhysicsPlayerInputSystem ----

PhysicsPlayerInputSystem::PhysicsPlayerInputSystem() {
    ecs::SetSignatureBits<TransformComponent, PlayerComponent, RigidBodyComponent, ChildrenComponent>(
        players_.required);
}

// Opposite keys cancel out: A and D together give x = 0. W and D give (1, 1), which
// ApplyPlayerInput shortens to length 1.
Vector2 PhysicsPlayerInputSystem::ReadMovementInput() {
    const Tarnex::InputSystem& input = Tarnex::g_InputSystem;
    Vector2 move;
    if (KeyDown(input, 'A'))
        move.x -= 1.0f;
    if (KeyDown(input, 'D'))
        move.x += 1.0f;
    if (KeyDown(input, 'W'))
        move.y += 1.0f;
    if (KeyDown(input, 'S'))
        move.y -= 1.0f;
    const int lx = input.controllerState.gamepad.thumbLX, ly = input.controllerState.gamepad.thumbLY;
    const int deadZone = Tarnex::InputSystem::kLeftThumbDeadZone;
    // The raw stick values decide, and one axis outside the dead zone is enough to replace both
    // axes, keys included.
    if (lx < -deadZone || lx > deadZone || ly < -deadZone || ly > deadZone)
        move = input.leftStick;
    return move;
}

void PhysicsPlayerInputSystem::OnPhysicsPlayerInputEvent() {
    // A paused game (time scale 0) gives the player no walking force.
    if (!(GetFrameTimer().GetTimeScale() > 0.0f))
        return;
    const Vector2 input = ReadMovementInput();
    ecs::ForEachEntity<TransformComponent, PlayerComponent, RigidBodyComponent>(
        *archetypeMgr, players_,
        [&](ecs::EntityId, TransformComponent& transform, PlayerComponent& player, RigidBodyComponent& body) {
            ApplyPlayerInput(input, transform, player, body);
        });
}

void PhysicsPlayerInputSystem::ApplyPlayerInput(Vector2 input, const TransformComponent& transform,
                                                const PlayerComponent& player, RigidBodyComponent& body) {
    if (player.MovementLocked)
        return;
    const float speedModifier = player.SpeedModifier;
    // With a Speed Modifier of 1 the limit is 5. The sum of the two parts reaches it sooner on a
    // diagonal: velocity 3 on both x and z gives 6 and stops the force, though the actual speed is
    // about 4.2.
    if (!(speedModifier * 5.0f > std::fabs(body.Velocity.x) + std::fabs(body.Velocity.z)))
        return;
    // Only longer input is shortened, so a half-pushed stick still gives half the force.
    if (input.LengthSquared() > 1.0f)
        input = Normalize(input);
    const Vector3 force = (transform.Forward() * input.y + transform.Right() * input.x) * 20.0f * speedModifier;
    body.AddForceAtPoint(force, Vector3(0.0f, 0.0f, 0.0f));
}

// ---- PhysicsCalculationSystem ----

PhysicsCalculationSystem::PhysicsCalculationSystem() {
    ecs::SetSignatureBits<RigidBodyComponent, TransformComponent>(bodies_.required);
}

void PhysicsCalculationSystem::HandleEvent(float dt, int) { ForEachEntity(dt); }

void PhysicsCalculationSystem::ForEachEntity(float dt) {
    ecs::ForEachEntity<RigidBodyComponent>(*archetypeMgr, bodies_,
                                           [dt](ecs::EntityId, RigidBodyComponent& body) { IntegrateForces(dt, body); });
}

// Bodies without IsKinematic are skipped, so in this code the flag marks the bodies that forces do
// move.
void PhysicsCalculationSystem::IntegrateForces(float dt, RigidBodyComponent& body) {
    if (!body.IsKinematic)
        return;
    // An inverse mass of 0 means a body that no force can accelerate; negative values are treated
    // the same way.
    if (body.InvMass < 0.0f)
        body.InvMass = 0.0f;
    if (body.InvMass != 0.0f && body.CalGravity) {
        // Gravity is an acceleration, so it is multiplied by the mass to become a force. With
        // InvMass 0.5 the force is 2 x Gravity, and the product with InvMass below gives Gravity
        // again. The check for 0 above guards this division.
        body.AddForceAtPoint(body.Gravity * (1.0f / body.InvMass), Vector3(0.0f, 0.0f, 0.0f));
        body.IsAsleep = false;
    }
    const Vector3 a = body.NetForce * body.InvMass;
    // Accelerations of at most 0.01 on every axis are ignored and do not wake the body; one larger
    // axis lets the whole vector through.
    if (std::fabs(a.x) > 0.01f || std::fabs(a.y) > 0.01f || std::fabs(a.z) > 0.01f) {
        body.Velocity += a * dt;
        body.IsAsleep = false;
    }
    // Inertia is a factor on the torque, not a divisor, so it has to hold the inverse inertia.
    const Vector3 alpha = body.Inertia * body.NetTorque;
    if (std::fabs(alpha.x) > 0.01f || std::fabs(alpha.y) > 0.01f || std::fabs(alpha.z) > 0.01f) {
        body.AngularVelocity += alpha * dt;
        body.IsAsleep = false;
    }
    // Done after integration, so that gravity or input cannot build up speed along a locked axis.
    if (body.IsAxisLocked.x)
        body.Velocity.x = 0.0f;
    if (body.IsAxisLocked.y)
        body.Velocity.y = 0.0f;
    if (body.IsAxisLocked.z)
        body.Velocity.z = 0.0f;
}

// ---- PhysicsApplySystem ----

PhysicsApplySystem::PhysicsApplySystem() {
    ecs::SetSignatureBits<RigidBodyComponent, TransformComponent>(bodies_.required);
}

void PhysicsApplySystem::HandleEvent(float dt) {
    ecs::ForEachEntity<TransformComponent, RigidBodyComponent>(
        *archetypeMgr, bodies_, [dt](ecs::EntityId, TransformComponent& transform, RigidBodyComponent& body) {
            ApplyToTransform(dt, transform, body);
        });
}

void PhysicsApplySystem::ApplyToTransform(float dt, TransformComponent& transform, RigidBodyComponent& body) {
    // Saved before the early return, so a body that stays put compares as unmoved in the next
    // bounds update.
    body.PreviousTransform = transform;
    if (!body.IsKinematic || body.IsAsleep)
        return;
    const float speed = body.AngularVelocity.Length();
    // Without spin there is no axis to divide out; any unit axis will do, as the angle is then 0
    // and the rotation stays unchanged.
    const Vector3 axis = speed == 0.0f ? Vector3(0.0f, 0.0f, 1.0f) : body.AngularVelocity / speed;
    const Quaternion dq = Quaternion::FromAxisAngle(speed * dt, axis);
    transform.Position += body.Velocity * dt;
    // Normalised after every step, so that rounding errors do not add up over many products.
    transform.Rotation = (dq * transform.Rotation).Normalized();
    transform.Dirty = true;
    // Collision runs after the velocities were zeroed and may change them again, so the position
    // itself is set back to the lock value.
    if (body.IsAxisLocked.x)
        transform.Position.x = body.AxisLock.x;
    if (body.IsAxisLocked.y)
        transform.Position.y = body.AxisLock.y;
    if (body.IsAxisLocked.z)
        transform.Position.z = body.AxisLock.z;
    body.NetForce = Vector3();
    body.NetTorque = Vector3();
    // Every move ends in sleep, so the body moves in the next step only if IsAsleep is cleared
    // first, as IntegrateForces does for gravity or a large enough acceleration.
    body.IsAsleep = true;
    body.IsChanged = false;
}
