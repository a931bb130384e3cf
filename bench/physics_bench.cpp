// Speed of the physics: one narrow-phase test of two boxes, one physics step
// of a room full of bodies, and how the collision stage's all-pairs pass
// grows with the number of bodies.
#include <benchmark/benchmark.h>

#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/tags/Tags.h"
#include "core/transform/TransformComponent.h"
#include "core/transform/TransformSystems.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "physics/ColliderBounds.h"
#include "physics/CollisionSystem.h"
#include "physics/Gjk.h"
#include "physics/PhysicsSystems.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"

#include <random>

namespace {

CollisionObjectComponent BoxCollider(float half, const TransformComponent& t) {
    CollisionObjectComponent c;
    c.Type = ColliderType::CUBOID;
    c.Vertices = BoxCorners(Vector3(-100.0f * half), Vector3(100.0f * half));
    UpdateColliderBounds(c, t);
    return c;
}

void BM_NarrowPhaseBoxBox(benchmark::State& state) {
    const TransformComponent ta(Vector3(0, 0, 0), Quaternion::FromAxisAngle(30, Vector3(1, 2, 3)), Vector3(1));
    const TransformComponent tb(Vector3(0.8f, 0.3f, 0.1f), Quaternion::FromAxisAngle(70, Vector3(-2, 1, 0)),
                                Vector3(1));
    const CollisionObjectComponent a = BoxCollider(0.5f, ta), b = BoxCollider(0.5f, tb);
    const RigidBodyComponent body;
    const ColliderView va{a, ta, body}, vb{b, tb, body};
    for (auto _ : state) {
        const GjkResult r = Gjk(va, vb, 0.0f);
        Contact c = Epa(r.simplex, va, vb, 0.0f);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_NarrowPhaseBoxBox);

// A closed room (floor and four walls) with `count` bodies, boxes and spheres
// under gravity, spread over the floor; the archetypes hold 128 rows each, so
// the bodies are spread over four archetypes by tags.
struct Room {
    ecs::World world;
    UpdateTransformSystem* transforms = nullptr;
    PhysicsPreUpdate* preUpdate = nullptr;
    PhysicsLoop* loop = nullptr;

    explicit Room(int count, bool gravity) {
        world.Init();
        registration::RegisterAllComponents(*world.componentMgr);
        registration::RegisterAllEvents(*world.eventMgr);
        ecs::SystemMgr& systems = *world.systemMgr;
        transforms = systems.RegisterSystem<UpdateTransformSystem>();
        preUpdate = systems.RegisterSystem<PhysicsPreUpdate>();
        loop = systems.RegisterSystem<PhysicsLoop>();
        systems.RegisterSystem<PhysicsPlayerInputSystem>();
        systems.RegisterSystem<PhysicsCalculationSystem>();
        systems.RegisterSystem<CollisionSystem>();
        systems.RegisterSystem<PhysicsApplySystem>();

        auto* walls = world.archetypeMgr->GetOrCreateArchetype<TransformComponent, CollisionObjectComponent>();
        const Vector3 normals[5] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        const Vector3 places[5] = {{0, -0.5f, 0}, {-20.5f, 0, 0}, {20.5f, 0, 0}, {0, 0, -20.5f}, {0, 0, 20.5f}};
        for (int i = 0; i < 5; ++i) {
            const ecs::EntityId id = walls->CreateEntity()->id;
            *world.GetComponent<TransformComponent>(id) = TransformComponent(places[i], Quaternion(), Vector3(1));
            CollisionObjectComponent& c = *world.GetComponent<CollisionObjectComponent>(id);
            c.Type = ColliderType::PLANE;
            c.Center = normals[i];
            c.Radius = 0.5f;
            c.IsStatic = true;
        }

        ecs::Archetype* bodies[4] = {
            world.archetypeMgr->GetOrCreateArchetype<TransformComponent, RigidBodyComponent, CollisionObjectComponent>(),
            world.archetypeMgr->GetOrCreateArchetype<TransformComponent, RigidBodyComponent, CollisionObjectComponent,
                                                     GameplayTag>(),
            world.archetypeMgr->GetOrCreateArchetype<TransformComponent, RigidBodyComponent, CollisionObjectComponent,
                                                     MouseClickableTag>(),
            world.archetypeMgr->GetOrCreateArchetype<TransformComponent, RigidBodyComponent, CollisionObjectComponent,
                                                     GameplayTag, MouseClickableTag>()};
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-19.0f, 19.0f), height(0.5f, 4.0f);
        for (int i = 0; i < count; ++i) {
            const ecs::EntityId id = bodies[i % 4]->CreateEntity()->id;
            const TransformComponent t(Vector3(spread(rng), height(rng), spread(rng)), Quaternion(), Vector3(1));
            *world.GetComponent<TransformComponent>(id) = t;
            RigidBodyComponent& b = *world.GetComponent<RigidBodyComponent>(id);
            b.IsKinematic = true;
            b.Gravity = gravity ? Vector3(0, -9.81f, 0) : Vector3();
            b.Restitution = 0.5f;
            b.DynamicFriction = 0.3f;
            CollisionObjectComponent& c = *world.GetComponent<CollisionObjectComponent>(id);
            if (i % 2 == 0) {
                c = BoxCollider(0.4f, t);
            } else {
                c.Type = ColliderType::SPHERE;
                c.Radius = 0.4f;
            }
        }
    }
    void Frame(float dt) {
        static_cast<ecs::SystemBase*>(transforms)->Run();
        preUpdate->Update();
        loop->Step(dt);
    }
};

void BM_PhysicsStepRoom(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)), true);
    for (int i = 0; i < 120; ++i) // two seconds: the bodies land and settle
        room.Frame(1.0f / 60.0f);
    for (auto _ : state)
        room.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_PhysicsStepRoom)->Arg(200)->Unit(benchmark::kMicrosecond);

// The broad phase: a step of awake bodies that float apart without gravity,
// so nearly all of the cost is pairing every body with every collider and the
// pre-tests of those pairs.
void BM_BroadPhase(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)), false);
    room.Frame(1.0f / 60.0f);
    for (auto _ : state)
        room.Frame(1.0f / 60.0f);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BroadPhase)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond)->Complexity();

// Resting contact: `count` unit boxes in piles of five on the room's floor, left
// to settle for two seconds; then one 1/60 s step of the settled piles, where
// every box presses on the one below.
void BM_PhysicsStack(benchmark::State& state) {
    Room room(0, true);
    ecs::World& world = room.world;
    auto* boxes =
        world.archetypeMgr->GetOrCreateArchetype<TransformComponent, RigidBodyComponent, CollisionObjectComponent>();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const int pile = i / 5, level = i % 5;
        const TransformComponent t(Vector3(-18.0f + 2.0f * static_cast<float>(pile % 10), 0.5f + static_cast<float>(level),
                                           -18.0f + 2.0f * static_cast<float>(pile / 10)),
                                   Quaternion(), Vector3(1));
        const ecs::EntityId id = boxes->CreateEntity()->id;
        *world.GetComponent<TransformComponent>(id) = t;
        RigidBodyComponent& b = *world.GetComponent<RigidBodyComponent>(id);
        b.IsKinematic = true;
        b.Gravity = Vector3(0, -9.81f, 0);
        b.Restitution = 0.5f;
        b.DynamicFriction = 0.3f;
        *world.GetComponent<CollisionObjectComponent>(id) = BoxCollider(0.5f, t);
    }
    for (int i = 0; i < 120; ++i)
        room.Frame(1.0f / 60.0f);
    for (auto _ : state)
        room.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_PhysicsStack)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
