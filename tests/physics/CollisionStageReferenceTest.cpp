// The collision stage against the stage as plainly written: every outer
// collider against every collider of the inner query, both in query order,
// each pair through the whole pair test (its bounds pre-test over the step's
// sweep) and each solid contact answered at once, then the contacts' support
// and positional correction. On randomised rooms (spheres and boxes of every
// scale, planes, triggers, static and asleep bodies, colliders without
// bodies, rows moved by removals from the middle of archetypes) the stage
// must meet the same pairs in the same order and leave the same velocities
// and positions, to the bit.
#include "PhysicsWorld.h"

#include "ecs/EntityLoop.h"
#include "physics/PairTests.h"

#include <cstring>
#include <random>

namespace {

using phystest::Placed;

// One reported pair. The defaulted equality includes which side came first, so comparing two
// vectors of these checks the order within pairs as well as the order of the pairs.
struct Met {
    ecs::EntityId first, second;
    bool trigger;
    bool operator==(const Met&) const = default;
};

// Walks the outer query and, for each accepted collider, the whole inner query. It changes
// velocities, IsChecked and possibly transforms in the world itself, so a caller that wants to run
// another stage from the same start must take a StageState first and restore it afterwards.
std::vector<Met> ReferenceStage(ecs::World& w, float dt) {
    ecs::QueryFilter outer, inner;
    ecs::SetSignatureBits<CollisionObjectComponent, RigidBodyComponent, TransformComponent>(outer.required);
    ecs::SetSignatureBits<CollisionObjectComponent, TransformComponent>(inner.required);
    std::vector<Met> met;
    ContactSolver solver;
    ecs::ForEachEntity<CollisionObjectComponent, TransformComponent, RigidBodyComponent>(
        *w.archetypeMgr, outer,
        [&](ecs::EntityId a, CollisionObjectComponent& ca, TransformComponent& ta, RigidBodyComponent& ba) {
            // A static collider takes an outer turn only if its body is kinematic. One skipped
            // here is not marked as checked, so other bodies can still meet it in the inner walk.
            if (ca.Type == ColliderType::NONE || (ca.IsStatic && !ba.IsKinematic))
                return;
            // Must be set before the inner walk. It keeps the collider from meeting itself, and
            // keeps later outer colliders from meeting it again, so a pair is tested only from the
            // side that comes first in query order.
            ca.IsChecked = true;
            ecs::ForEachEntity<CollisionObjectComponent, TransformComponent>(
                *w.archetypeMgr, inner, [&](ecs::EntityId b, CollisionObjectComponent& cb, TransformComponent& tb) {
                    // An asleep outer body goes on to triggers only. Pairs of two triggers and
                    // pairs of two static colliders are dropped before any geometry is tested.
                    if (cb.IsChecked || (ba.IsAsleep && !cb.IsTrigger) || cb.Type == ColliderType::NONE ||
                        (ca.IsTrigger && cb.IsTrigger) || (ca.IsStatic && cb.IsStatic))
                        return;
                    // The pair test needs a body on both sides, so a default one serves colliders
                    // that have none. The solver still gets the null pointer in own, which tells
                    // it that there is no body to change.
                    RigidBodyComponent standIn;
                    RigidBodyComponent* own =
                        w.HasComponents<RigidBodyComponent>(b) ? w.GetComponent<RigidBodyComponent>(b) : nullptr;
                    RigidBodyComponent& bb = own != nullptr ? *own : standIn;
                    // The test reads the velocities as they are now, including changes from
                    // contacts answered earlier in this walk. Collecting the contacts and
                    // answering them later could therefore give different pairs.
                    const Contact c = TestSweptColliderPair({ca, ta, ba}, {cb, tb, bb}, dt);
                    if (!c.Hit)
                        return;
                    const bool trigger = ca.IsTrigger || cb.IsTrigger;
                    met.push_back({a, b, trigger});
                    if (!trigger)
                        solver.Answer(c, {ca, ta, &ba}, {cb, tb, own}, dt);
                });
        });
    // Runs once, after the last pair, so what it does cannot influence which pairs were met.
    solver.Finish(dt);
    return met;
}

// What the stage may change: every body's velocity, every collider's
// IsChecked, every transform's position and dirty flag.
struct StageState {
    // The pointers are for Restore and lead straight into component storage. A snapshot is usable
    // only until entities are created or destroyed, because removals move rows. Comparison looks
    // at the saved values and ignores the pointers.
    std::vector<std::pair<RigidBodyComponent*, Vector3>> velocities;
    std::vector<std::pair<CollisionObjectComponent*, bool>> checked;
    std::vector<std::pair<TransformComponent*, TransformComponent>> places;

    // Uses one query per component type, so colliders and transforms of entities without a body
    // are recorded too. Two snapshots line up index by index as long as the set of entities is
    // unchanged between them.
    static StageState Of(ecs::World& w) {
        StageState s;
        ecs::QueryFilter bodies, colliders;
        ecs::SetSignatureBits<RigidBodyComponent>(bodies.required);
        ecs::SetSignatureBits<CollisionObjectComponent>(colliders.required);
        ecs::ForEachEntity<RigidBodyComponent>(*w.archetypeMgr, bodies, [&](ecs::EntityId, RigidBodyComponent& b) {
            s.velocities.emplace_back(&b, b.Velocity);
        });
        ecs::ForEachEntity<CollisionObjectComponent>(
            *w.archetypeMgr, colliders,
            [&](ecs::EntityId, CollisionObjectComponent& c) { s.checked.emplace_back(&c, c.IsChecked); });
        ecs::QueryFilter transforms;
        ecs::SetSignatureBits<TransformComponent>(transforms.required);
        ecs::ForEachEntity<TransformComponent>(*w.archetypeMgr, transforms,
                                               [&](ecs::EntityId, TransformComponent& t) { s.places.emplace_back(&t, t); });
        return s;
    }
    void Restore() const {
        for (const auto& [b, v] : velocities)
            b->Velocity = v;
        for (const auto& [c, on] : checked)
            c->IsChecked = on;
        for (const auto& [t, was] : places) {
            // Writes back just these two fields, although the whole transform was saved; the rest
            // of the component keeps its present value.
            t->Position = was.Position;
            t->Dirty = was.Dirty;
        }
    }
    // Sizes are checked before the loops index both sides. Vectors are compared by their bytes,
    // which is stricter than float equality: 0.0 and -0.0 differ, while a NaN equals a NaN with
    // the same bits.
    bool operator==(const StageState& o) const {
        if (velocities.size() != o.velocities.size() || checked.size() != o.checked.size())
            return false;
        for (std::size_t i = 0; i < velocities.size(); ++i)
            if (std::memcmp(&velocities[i].second, &o.velocities[i].second, sizeof(Vector3)) != 0)
                return false;
        for (std::size_t i = 0; i < checked.size(); ++i)
            if (checked[i].second != o.checked[i].second)
                return false;
        if (places.size() != o.places.size())
            return false;
        for (std::size_t i = 0; i < places.size(); ++i)
            if (std::memcmp(&places[i].second.Position, &o.places[i].second.Position, sizeof(Vector3)) != 0 ||
                places[i].second.Dirty != o.places[i].second.Dirty)
                return false;
        return true;
    }
};

class CollisionStageReferenceTest : public phystest::PhysicsWorld {
protected:
    // Seeded again for each room, so a failing seed can be run alone. The distributions are left
    // to the standard library, so another library may build a different room from the same seed.
    std::mt19937 rng;

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

    // Needs the final transform, because a box's corners carry its scale. The trigger and static
    // flags are drawn independently, so a collider can have both.
    CollisionObjectComponent RandomCollider(const TransformComponent& t) {
        if (Chance(0.03f))
            return CollisionObjectComponent(); // NONE
        CollisionObjectComponent c = Chance(0.5f)
                                         ? phystest::Sphere(Uniform(0.1f, 0.6f))
                                         : phystest::Box(Vector3(Uniform(0.1f, 0.6f), Uniform(0.1f, 0.6f),
                                                                 Uniform(0.1f, 0.6f)),
                                                         t);
        c.IsTrigger = Chance(0.1f);
        c.IsStatic = Chance(0.1f);
        return c;
    }
    TransformComponent RandomPlace() {
        // The y component of the axis is fixed at 1, so the axis can never have zero length.
        const Quaternion turn = Chance(0.5f) ? Quaternion::FromAxisAngle(Uniform(0.0f, 180.0f),
                                                                          Vector3(Uniform(-1, 1), 1, Uniform(-1, 1)))
                                             : Quaternion();
        const Vector3 scale = Chance(0.3f) ? Vector3(Uniform(0.5f, 1.5f), Uniform(0.5f, 1.5f), Uniform(0.5f, 1.5f))
                                           : Vector3(1.0f);
        return Placed(Vector3(Uniform(-3, 3), Uniform(0, 3), Uniform(-3, 3)), turn, scale);
    }
    RigidBodyComponent RandomBody() {
        RigidBodyComponent b;
        b.IsKinematic = Chance(0.85f);
        b.IsAsleep = Chance(0.1f);
        b.Velocity = Vector3(Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3));
        b.Gravity = Chance(0.5f) ? Vector3(0, -9.81f, 0) : Vector3();
        b.Restitution = Uniform(0.0f, 1.0f);
        b.StaticFriction = Uniform(0.0f, 0.5f);
        b.DynamicFriction = Uniform(0.0f, 0.4f);
        // One body in twenty gets an inverse mass of zero, which brings in contacts where one
        // side, or both, cannot be pushed.
        b.InvMass = Chance(0.05f) ? 0.0f : Uniform(0.2f, 2.0f);
        return b;
    }
    // A room of planes with bodies and fixed colliders over four archetypes.
    std::vector<ecs::EntityId> Room() {
        // The first six ids are the five walls and the dividing plane. RemoveSome relies on that
        // order to leave them standing.
        std::vector<ecs::EntityId> ids;
        const Vector3 normals[5] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        const Vector3 places[5] = {{0, -0.5f, 0}, {-3.5f, 0, 0}, {3.5f, 0, 0}, {0, 0, -3.5f}, {0, 0, 3.5f}};
        for (int i = 0; i < 5; ++i) {
            CollisionObjectComponent wall = phystest::Plane(normals[i], 0.5f, i == 3);
            wall.IsStatic = true;
            ids.push_back(Fixed(wall, Placed(places[i])));
        }
        // A double-sided plane with a body of its own across the room.
        ids.push_back(Body(phystest::Plane(Vector3(1, 0, 1), 0.2f, true), Placed(Vector3(0.3f, 0, 0)), Kinematic()));
        // The extra tag puts otherwise equal entities into archetypes of their own, so the query
        // walks have to cross archetype borders.
        auto* tagged = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, RigidBodyComponent,
                                                            CollisionObjectComponent, MouseClickableTag>();
        auto* fixedTagged =
            w.archetypeMgr->GetOrCreateArchetype<TransformComponent, CollisionObjectComponent, MouseClickableTag>();
        for (int i = 0; i < 90; ++i) {
            const TransformComponent t = RandomPlace();
            const CollisionObjectComponent c = RandomCollider(t);
            // Kinds 0 and 1 have a body, 2 and 3 have none, and the odd kinds go into the tagged
            // archetypes. Only four in ten of the bodiless ones are created, so 90 rounds give
            // about 45 bodies and 18 fixed colliders.
            const int kind = static_cast<int>(Uniform(0.0f, 4.0f));
            if (kind == 0 || kind == 1) {
                ecs::EntityId id = kind == 0 ? Body(c, t, RandomBody()) : tagged->CreateEntity()->id;
                if (kind == 1) {
                    *w.GetComponent<TransformComponent>(id) = t;
                    *w.GetComponent<RigidBodyComponent>(id) = RandomBody();
                    *w.GetComponent<CollisionObjectComponent>(id) = c;
                }
                ids.push_back(id);
            } else if (Chance(0.4f)) {
                ecs::EntityId id = kind == 2 ? Fixed(c, t) : fixedTagged->CreateEntity()->id;
                if (kind == 3) {
                    *w.GetComponent<TransformComponent>(id) = t;
                    *w.GetComponent<CollisionObjectComponent>(id) = c;
                }
                ids.push_back(id);
            }
        }
        return ids;
    }
    // Destroys some entities from the middle of their archetypes: the last
    // rows move into their places.
    void RemoveSome(std::vector<ecs::EntityId>& ids, int count) {
        for (int i = 0; i < count && ids.size() > 8; ++i) {
            // Picks from index 6 upwards, past the walls and the plane. The outer minimum guards
            // against the draw rounding up to its upper limit, which would give an index one past
            // the end.
            const std::size_t k = std::min(
                ids.size() - 1, 6 + static_cast<std::size_t>(Uniform(0.0f, static_cast<float>(ids.size() - 6))));
            w.DestroyEntity(ids[k]);
            // Keeps the list to living entities, so the cleanup at the end of a seed does not
            // destroy one twice.
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
        }
        w.Flush();
    }
};

TEST_F(CollisionStageReferenceTest, MeetsThePairsOfThePlainAllPairsStage) {
    auto* collision = w.systemMgr->GetSystem<CollisionSystem>();
    ASSERT_NE(collision, nullptr);
    std::size_t contacts = 0, triggers = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(seed);
        std::vector<ecs::EntityId> ids = Room();
        // Removing twelve entities before the first frame already makes row order differ from
        // creation order. The removal at frame 20 does it again in a world that has been running.
        RemoveSome(ids, 12);
        for (int frame = 0; frame < 40; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // Long steps now and then: bodies that meet only after moving.
            const float dt = frame % 3 == 0 ? 0.15f : 1.0f / 60.0f;
            if (frame == 20)
                RemoveSome(ids, 6);
            // Brings transforms and per-step collider data up to date before the snapshot, so both
            // stages start from the same prepared state.
            static_cast<ecs::SystemBase*>(transforms)->Run();
            preUpdate->Update();

            const StageState before = StageState::Of(w);
            const std::vector<Met> expected = ReferenceStage(w, dt);
            const StageState expectedAfter = StageState::Of(w);
            // Both stages run on the same world, so the reference's changes have to be undone
            // before the real stage starts.
            before.Restore();
            events.Clear();
            // Calls the stage directly instead of running a frame, so nothing else can alter the
            // state that is compared.
            collision->HandleEvent(dt, false);
            std::vector<Met> got;
            for (const auto& e : events.collisions)
                got.push_back({e.first, e.second, e.trigger});
            ASSERT_EQ(got, expected);
            ASSERT_TRUE(StageState::Of(w) == expectedAfter);
            for (const Met& m : expected)
                ++(m.trigger ? triggers : contacts);

            // Undoes the stage once more, then lets the loop advance the world from the state
            // before either run. Events raised by that are cleared before the next comparison.
            before.Restore();
            loop->Advance(dt);
        }
        // The list still includes the walls, so the next seed starts without anything from this
        // room.
        for (ecs::EntityId id : ids)
            w.DestroyEntity(id);
        w.Flush();
    }
    // The rooms are crowded enough to test what matters.
    EXPECT_GT(contacts, 1000u);
    // Equal but empty results would pass each comparison above, so these totals make sure that
    // enough pairs really met.
    EXPECT_GT(triggers, 500u);
}

} // namespace
