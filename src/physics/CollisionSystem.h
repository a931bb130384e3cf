#pragma once

#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"
#include "physics/Contact.h"
#include "physics/PairTests.h"
#include "physics/PhysicsSystems.h"

#include <cstddef>
#include <cstdint>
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
    };
    // One entity of the inner set; its body is null when it has none.
    struct Other {
        ecs::EntityId id;
        CollisionObjectComponent* collider;
        TransformComponent* transform;
        RigidBodyComponent* body;
    };
    // What the pass over the inner set reads of one entry (kept side by side
    // for every entry with the flags that decide whether its pairs are
    // tested at all): its bounds at the world position, a sphere's moved
    // centre and radius, a plane's moved faces.
    struct Shape {
        Aabb world;
        Vector3 centre;
        float radius = 0.0f;
        PlaneFaces plane{};
        bool doubleSided = false;
    };
    void ForEachEntity(float dt);
    void ForEachOtherEntity(const Outer& a, std::size_t self);
    // Whether the pair met: an event was published.
    bool TestPair(const Outer& a, const Other& b);
    // The inner set in query order, gathered once per step: nothing adds or
    // moves entities during the stage, so every outer collider meets the
    // same list. Every row of a matching archetype has an entry (inactive
    // rows are passed over), so an entity's entry is its archetype's first
    // entry plus its row.
    void GatherOthers(float dt);
    // Reads an entry again from its components (after a contact changed
    // its body's velocity).
    void Describe(std::size_t i, float dt);
    static void DescribeShape(Shape& s, const CollisionObjectComponent& c, const TransformComponent& t,
                              const RigidBodyComponent& body, float dt);
    // The entry of an entity of the inner set; none when it joined after the
    // gathering.
    std::size_t EntryOf(ecs::EntityId id) const;

    // The sweep along x: the stretch of x that each entry's quick tests can
    // reach (see SpanOf), the entries with one sorted by its start (widest_:
    // the widest of them), and the entries that every outer collider
    // visits whatever their place: planes, entries without a usable or with
    // a very wide stretch, and those whose stretch a contact moved outside
    // the sorted one.
    static bool SpanOf(const Shape& s, std::uint8_t flags, float& lo, float& hi);
    void SortSpans();
    // The entries an outer collider with this stretch can meet, in order.
    void Candidates(float lo, float hi);
    enum class Place : std::uint8_t { None, Sorted, Always };
    std::vector<float> spanLo_;
    std::vector<float> spanHi_;
    std::vector<Place> place_;
    std::vector<std::uint32_t> sorted_;
    std::vector<float> sortedLo_;
    std::vector<std::uint32_t> always_;
    std::vector<std::uint32_t> candidates_;
    float widest_ = 0.0f;

    ecs::QueryFilter bodies_;
    ecs::QueryFilter colliders_;
    std::vector<Other> others_;
    std::vector<std::uint8_t> flags_;
    std::vector<Shape> shapes_;
    struct ArchetypeEntries {
        const ecs::Archetype* archetype;
        std::size_t first;
        std::size_t rows;
    };
    std::vector<ArchetypeEntries> archetypes_;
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
