#pragma once

#include "components/engine/MeshComponent.h"
#include "components/events/EngineEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/math/Vector2.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

// Prepares the colliders every frame, just before the physics step and
// whether or not the game is active: mesh-based colliders take their model's
// geometry once it is loaded, and every collider's bounds follow its own
// parameters and, for entities with a rigid body, its transform. Clears every
// collider's IsChecked.
struct PhysicsPreUpdate : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("PhysicsPreUpdate"), "PhysicsPreUpdate");

    PhysicsPreUpdate();
    void Update();
    // Copies the vertices (and for a CONCAVEMESH the triangles) of the
    // mesh's model while the collider has none and the model is loaded.
    void BuildMeshColliderVertices(const MeshComponent& mesh, CollisionObjectComponent& collider);
    void UpdateColliderBounds(ecs::EntityId entity, CollisionObjectComponent& collider,
                              const TransformComponent& transform);

private:
    ecs::QueryFilter meshColliders_;
    ecs::QueryFilter colliders_;
};

// The frame step of the physics, while the game is active: player input,
// then force integration, collision and apply, through the three channels
// the stages attach to.
struct PhysicsLoop : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("PhysicsLoop"), "PhysicsLoop");

    // The longest step: a longer frame is run as several equal steps.
    static constexpr float kMaxStep = 1.0f / 60.0f;

    PhysicsLoop();
    // Takes the frame's scaled delta time (at most 0.1 s) and runs Advance;
    // nothing while the game is not active.
    void Update();
    // Runs dt as equal steps of at most kMaxStep. Between two steps the
    // bodies' world matrices follow their moved transforms and the
    // colliders are prepared again as at the start of the frame.
    void Advance(float dt);
    // Emits PhysicsPlayerInputEvent, then fires the calculation (dt, 0),
    // collision (dt, false) and apply (dt) channels.
    void Step(float dt);

    ecs::EcsEvent<float> OnApply;
    ecs::EcsEvent<float, bool> OnCollide;
    ecs::EcsEvent<float, int> OnCalculate;

private:
    void BetweenSteps();
    ecs::QueryFilter rootBodies_;
};

// The player's movement keys (W, A, S, D) or left stick as a force on the
// player's body.
struct PhysicsPlayerInputSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("PhysicsPlayerInputSystem"),
                      "Physics Player Input Event");
    using Trigger = PhysicsPlayerInputEvent;

    PhysicsPlayerInputSystem();
    void OnPhysicsPlayerInputEvent();
    static constexpr auto Handler = &PhysicsPlayerInputSystem::OnPhysicsPlayerInputEvent;

    // The movement input of this frame: keys give -1, 0 or 1 per axis (x
    // right, y forward); a left stick outside its dead zone replaces them.
    static Vector2 ReadMovementInput();
    // Adds (Forward x input.y + Right x input.x) x 20 x Speed Modifier to the
    // body, the input normalised when longer than 1, unless movement is locked
    // or the horizontal speed |vx| + |vz| has reached 5 x Speed Modifier.
    static void ApplyPlayerInput(Vector2 input, const TransformComponent& transform, const PlayerComponent& player,
                                 RigidBodyComponent& body);

private:
    ecs::QueryFilter players_;
};

// Gravity and the accumulated forces into the velocities of kinematic bodies.
struct PhysicsCalculationSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PhysicsSubSystem, ecs::HashTypeName("PhysicsCalculationSystem"),
                      "PhysicsCalculationSystem");
    static constexpr auto OwnerList = &PhysicsLoop::OnCalculate;

    PhysicsCalculationSystem();
    void HandleEvent(float dt, int);
    static constexpr auto Handler = &PhysicsCalculationSystem::HandleEvent;
    void ForEachEntity(float dt);
    static void IntegrateForces(float dt, RigidBodyComponent& body);

private:
    ecs::QueryFilter bodies_;
};

// The velocities into the transforms of kinematic bodies that are awake;
// every body's PreviousTransform is refreshed first.
struct PhysicsApplySystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PhysicsSubSystem, ecs::HashTypeName("PhysicsApplySystem"),
                      "PhysicsApplySystem");
    static constexpr auto OwnerList = &PhysicsLoop::OnApply;

    PhysicsApplySystem();
    void HandleEvent(float dt);
    static constexpr auto Handler = &PhysicsApplySystem::HandleEvent;
    static void ApplyToTransform(float dt, TransformComponent& transform, RigidBodyComponent& body);

private:
    ecs::QueryFilter bodies_;
};
