#pragma once

#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"
#include "physics/Contact.h"
#include "physics/PhysicsSystems.h"

#include <vector>

// The collision stage of the physics step: every collider with a rigid body
// against every collider, each pair once per frame. A contact publishes
// Tarnex::CollideTriggerEvent when either side is a trigger, otherwise
// Tarnex::CollideEvent followed by an impulse with friction on the bodies'
// velocities. Nothing is moved here.
struct CollisionSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PhysicsSubSystem, ecs::HashTypeName("CollisionSystem"), "CollisionSystem");
    static constexpr auto OwnerList = &PhysicsLoop::OnCollide;

    CollisionSystem();
    void HandleEvent(float dt, bool);
    static constexpr auto Handler = &CollisionSystem::HandleEvent;

private:
    struct Outer {
        ecs::EntityId id;
        CollisionObjectComponent& collider;
        TransformComponent& transform;
        RigidBodyComponent& body;
        float dt;
        Aabb world; // bounds at the world position
    };
    // One entity of the inner set; its body is null when it has none.
    struct Other {
        ecs::EntityId id;
        CollisionObjectComponent* collider;
        TransformComponent* transform;
        RigidBodyComponent* body;
        Aabb world; // bounds at the world position
    };
    void ForEachEntity(float dt);
    void ForEachOtherEntity(const Outer& a);
    void TestPair(const Outer& a, const Other& b);
    // The inner set in query order, gathered once per step: nothing adds or
    // moves entities during the stage, so every outer collider meets the
    // same list.
    void GatherOthers();

    ecs::QueryFilter bodies_;
    ecs::QueryFilter colliders_;
    std::vector<Other> others_;
};

// Changes the velocities of the moving sides of a solid contact (normal from
// A towards B): an impulse along the normal with the product of the two
// restitutions, then static or dynamic friction along the sliding direction;
// a result with |x| + |y| + |z| below 0.05 becomes zero. A side moves when its
// body is kinematic and its collider not static. Nothing happens when neither
// body is kinematic, both colliders are static, the bodies already separate,
// or their inverse masses sum to zero (two bodies that nothing can push).
void ResolveCollisionImpulse(const Contact& contact, const CollisionObjectComponent& colliderA, RigidBodyComponent& a,
                             const CollisionObjectComponent& colliderB, RigidBodyComponent& b);
