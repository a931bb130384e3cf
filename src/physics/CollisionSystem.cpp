#include "physics/CollisionSystem.h"

#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "ecs/EntityLoop.h"
#include "physics/PairTests.h"

#include <algorithm>
#include <cmath>

namespace {

// |x| + |y| + |z| below this ends the motion.
constexpr float kRestSpeed = 0.05f;

void SettleAndStore(Vector3 v, RigidBodyComponent& body) {
    if (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) < kRestSpeed)
        v = Vector3();
    body.Velocity = v;
}

} // namespace

CollisionSystem::CollisionSystem() {
    ecs::SetSignatureBits<CollisionObjectComponent, RigidBodyComponent, TransformComponent>(bodies_.required);
    ecs::SetSignatureBits<CollisionObjectComponent, TransformComponent>(colliders_.required);
}

void CollisionSystem::HandleEvent(float dt, bool) { ForEachEntity(dt); }

void CollisionSystem::ForEachEntity(float dt) {
    GatherOthers();
    ecs::ForEachEntity<CollisionObjectComponent, TransformComponent, RigidBodyComponent>(
        *archetypeMgr, bodies_,
        [&](ecs::EntityId id, CollisionObjectComponent& collider, TransformComponent& transform,
            RigidBodyComponent& body) {
            if (collider.Type == ColliderType::NONE || (collider.IsStatic && !body.IsKinematic))
                return;
            collider.IsChecked = true;
            ForEachOtherEntity(Outer{id, collider, transform, body, dt, WorldBounds(collider.Bounds, transform)});
        });
}

void CollisionSystem::GatherOthers() {
    others_.clear();
    // The rigid body column is looked up once per archetype (it may be missing).
    archetypeMgr->ForEachMatch(colliders_, [&](ecs::Archetype& arch) {
        CollisionObjectComponent* colliders = arch.componentArray.Column<CollisionObjectComponent>();
        TransformComponent* transforms = arch.componentArray.Column<TransformComponent>();
        RigidBodyComponent* bodies = arch.componentArray.Column<RigidBodyComponent>();
        if (colliders == nullptr || transforms == nullptr)
            return;
        const ecs::Entity* records = archetypeMgr->entityMgr->entities.data();
        const std::size_t n = std::min<std::size_t>(arch.entities.size(), ecs::kArchetypeRows);
        for (std::size_t i = 0; i < n; ++i) {
            const ecs::EntityId id = arch.entities[i];
            const ecs::Entity& r = records[id];
            if (!r.active || r.archetype != &arch)
                continue;
            others_.push_back({id, &colliders[r.row], &transforms[r.row], bodies != nullptr ? &bodies[r.row] : nullptr,
                               WorldBounds(colliders[r.row].Bounds, transforms[r.row])});
        }
    });
}

void CollisionSystem::ForEachOtherEntity(const Outer& a) {
    const ecs::Entity* records = archetypeMgr->entityMgr->entities.data();
    for (const Other& b : others_) {
        // A handler of an earlier contact may have destroyed it.
        if (!records[b.id].active)
            continue;
        // Bounds and transforms stand still during the stage, so a pair whose
        // test would stop at its bounds pre-test is passed over here at once.
        if (UsesBoundsPreTest(a.collider.Type, b.collider->Type) && !WorldBoundsOverlap(a.world, b.world))
            continue;
        TestPair(a, b);
    }
}

void CollisionSystem::TestPair(const Outer& a, const Other& other) {
    const CollisionObjectComponent& b = *other.collider;
    if (b.IsChecked)
        return;
    if (a.body.IsAsleep && !b.IsTrigger)
        return;
    if (b.Type == ColliderType::NONE)
        return;
    if (a.collider.IsTrigger && b.IsTrigger)
        return;
    if (a.collider.IsStatic && b.IsStatic)
        return;
    // Without a body of its own the other side is tested and answered with a
    // default body.
    static const RigidBodyComponent kDefaultBody;
    const RigidBodyComponent& testBody = other.body != nullptr ? *other.body : kDefaultBody;

    const Contact contact = TestColliderPair(ColliderView{a.collider, a.transform, a.body},
                                             ColliderView{b, *other.transform, testBody}, a.dt);
    if (!contact.Hit)
        return;
    if (a.collider.IsTrigger || b.IsTrigger) {
        Event::GetEventBus().Publish(Tarnex::CollideTriggerEvent(a.id, other.id));
        return;
    }
    Event::GetEventBus().Publish(Tarnex::CollideEvent(a.id, other.id));
    RigidBodyComponent standIn;
    ResolveCollisionImpulse(contact, a.collider, a.body, b, other.body != nullptr ? *other.body : standIn);
}

void ResolveCollisionImpulse(const Contact& contact, const CollisionObjectComponent& colliderA, RigidBodyComponent& a,
                             const CollisionObjectComponent& colliderB, RigidBodyComponent& b) {
    if ((!a.IsKinematic && !b.IsKinematic) || (colliderA.IsStatic && colliderB.IsStatic))
        return;
    const float invMassSum = a.InvMass + b.InvMass;
    if (invMassSum == 0.0f)
        return;
    const bool aMoves = a.IsKinematic && !colliderA.IsStatic;
    const bool bMoves = b.IsKinematic && !colliderB.IsStatic;
    const Vector3& n = contact.Normal;
    Vector3 vA = a.Velocity, vB = b.Velocity;

    Vector3 rv = vB - vA;
    const float vn = Vector3::Dot(rv, n);
    if (vn >= 0.0f)
        return;
    const float j = -(1.0f + a.Restitution * b.Restitution) * vn / invMassSum;
    const Vector3 impulse = n * j;
    if (aMoves)
        vA -= impulse * a.InvMass;
    if (bMoves)
        vB += impulse * b.InvMass;

    rv = vB - vA;
    Vector3 t = rv - n * Vector3::Dot(rv, n);
    const float tLength = t.Length();
    if (tLength != 0.0f)
        t = t / tLength;
    const float staticFriction = std::sqrt(a.StaticFriction * a.StaticFriction + b.StaticFriction * b.StaticFriction);
    const float jt = Vector3::Dot(-rv, t) / invMassSum;
    Vector3 friction;
    if (staticFriction * j > std::fabs(jt)) {
        friction = t * jt;
    } else {
        const float dynamicFriction =
            std::sqrt(a.DynamicFriction * a.DynamicFriction + b.DynamicFriction * b.DynamicFriction);
        friction = t * dynamicFriction * (-j);
    }
    if (aMoves) {
        vA -= friction * a.InvMass;
        SettleAndStore(vA, a);
    }
    if (bMoves) {
        vB += friction * b.InvMass;
        SettleAndStore(vB, b);
    }
}
