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
#include <unordered_map>
#include <vector>

// One side of a solid contact as the collision stage answers it: the
// collider, its entity's transform and its body (null for a collider
// without one).
struct ContactSide {
    const CollisionObjectComponent& collider;
    TransformComponent& transform;
    RigidBodyComponent* body;
};

// The answer of the collision stage to the solid contacts of one step.
//
// Each contact gets its impulse as soon as it is found (Answer), in the order
// the pairs are met; a side that the step does not move (no rigid body, a
// body that is not kinematic, a static collider) answers with inverse mass 0.
// Restitution is the product of the two, except that a closing speed below
// kRestingSpeed never bounces, and a contact that bears weight (gravity
// presses along its normal) gives back only the closing speed above
// kRestingSpeed, so that bodies dropped on floors and piles settle.
//
// After the pass (Finish) the kept contacts are passed over a few times
// more: each may only stop its bodies from closing further than the
// overlap that it would end the step with, so that the contacts of a pile
// hold each other up; then bodies that would still overlap by more than
// kSlop at the end of the step, and do not already part, are moved apart
// along the normal, a share of that overlap per step, split by inverse mass.
class ContactSolver {
public:
    static constexpr float kRestingSpeed = 1.0f;
    static constexpr float kSlop = 0.002f;
    static constexpr float kShare = 0.5f;
    static constexpr int kSupportPasses = 8;
    static constexpr int kPositionPasses = 4;

    void Clear() { contacts_.clear(); }
    // The impulse of a solid contact found between A and B this step (normal
    // from A towards B, at the predicted positions). A contact between two
    // convex shapes whose middles have passed each other along the normal
    // during the step is taken from the side A came from.
    void Answer(Contact contact, const ContactSide& a, const ContactSide& b, float dt);
    void Finish(float dt);
    std::size_t Size() const { return contacts_.size(); }

private:
    struct Kept {
        RigidBodyComponent* a;
        RigidBodyComponent* b;
        TransformComponent* transformA;
        TransformComponent* transformB;
        bool aMoves, bMoves;
        bool aShifts, bShifts; // awake moving sides: positional correction moves them
        float invMassA, invMassB;
        Vector3 normal;
        float overlap;         // along the normal, at the positions predicted with...
        Vector3 approach;      // ...this relative velocity (B's minus A's)
    };
    // A contact that positional correction looks at: the slots of its two
    // transforms' shifts, and the overlap it ends the step with unshifted.
    struct Open {
        std::uint32_t a, b;
        float weightA, weightB;
        Vector3 normal;
        float overlap;
    };
    void Support(Kept& k, float dt);
    std::vector<Kept> contacts_;
    std::vector<Open> open_;
    std::vector<Vector3> shifts_;
    std::vector<TransformComponent*> shifted_;
    std::unordered_map<TransformComponent*, std::uint32_t> shiftOf_;
};

// The collision stage of the physics step: every collider with a rigid body
// against every collider, each pair once per step. A contact publishes
// Tarnex::CollideTriggerEvent when either side is a trigger, otherwise
// Tarnex::CollideEvent followed by an impulse with friction on the bodies'
// velocities (ContactSolver::Answer). After the pass the solver lets the
// contacts of piles support each other and moves overlapping bodies apart.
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

    ContactSolver solver_;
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
