/*
 * Builds a small ECS world for the physics tests and drives it one frame at a time. SetUp
 * registers the components, the input event and the systems; a test then adds entities, each made
 * in its archetype and filled by copying component values, and advances them. Collisions and mouse
 * picks leave the systems over the global event bus and end in one recorder shared by the whole
 * run, which is emptied before each test. Input, the game-active flag and the mouse ray source
 * also live outside the world, so the fixture puts them back itself.
 */
#pragma once

#include "PhysicsTestSupport.h"

#include "components/engine/CameraComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/tags/Tags.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/transform/TransformSystems.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "physics/CollisionSystem.h"
#include "physics/MouseRaySystem.h"
#include "physics/PhysicsSystems.h"

#include <gtest/gtest.h>

#include <vector>

namespace phystest {

// Records the bus events of the physics. The bus never forgets a handler, so
// one recorder lives for the whole test run and each test clears it.
struct BusRecorder {
    // Both collision events go into one list in order of arrival; the flag tells a trigger event
    // from a plain one.
    struct Pair {
        ecs::EntityId first, second;
        bool trigger;
    };
    struct Pick {
        ecs::EntityId entity;
        float distance;
        bool click;
    };
    std::vector<Pair> collisions;
    std::vector<Pick> picks;

    static BusRecorder& Get() {
        // The initialiser runs on the first call only, so each handler is subscribed once however
        // many tests run. The recorder is never deleted, because the bus keeps pointing at it.
        static BusRecorder* recorder = [] {
            auto* r = new BusRecorder;
            Event::EventBus& bus = Event::GetEventBus();
            bus.Subscribe(r, &BusRecorder::OnCollide);
            bus.Subscribe(r, &BusRecorder::OnTrigger);
            bus.Subscribe(r, &BusRecorder::OnClick);
            bus.Subscribe(r, &BusRecorder::OnHover);
            return r;
        }();
        return *recorder;
    }
    void Clear() {
        collisions.clear();
        picks.clear();
    }
    void OnCollide(Tarnex::CollideEvent& e) { collisions.push_back({e.Entity1, e.Entity2, false}); }
    void OnTrigger(Tarnex::CollideTriggerEvent& e) { collisions.push_back({e.Entity1, e.Entity2, true}); }
    void OnClick(Tarnex::MouseRayClick& e) { picks.push_back({e.Entity, e.Distance, true}); }
    void OnHover(Tarnex::MouseRayHover& e) { picks.push_back({e.Entity, e.Distance, false}); }
};

// A world with the components, the event and the systems of the physics,
// registered in their run order.
class PhysicsWorld : public testing::Test {
protected:
    ecs::World w;
    // Null until SetUp stores what RegisterSystem returns; Frame dereferences three of these
    // pointers.
    UpdateTransformSystem* transforms = nullptr;
    PhysicsPreUpdate* preUpdate = nullptr;
    PhysicsLoop* loop = nullptr;
    MouseRaySystem* mouseRay = nullptr;
    BusRecorder& events = BusRecorder::Get();

    void SetUp() override {
        w.Init();
        w.componentMgr->RegisterComponent<TransformComponent>();
        w.componentMgr->RegisterComponent<ParentComponent>();
        w.componentMgr->RegisterComponent<ChildrenComponent>();
        w.componentMgr->RegisterComponent<RigidBodyComponent>();
        w.componentMgr->RegisterComponent<CollisionObjectComponent>();
        w.componentMgr->RegisterComponent<PlayerComponent>();
        w.componentMgr->RegisterComponent<MeshComponent>();
        w.componentMgr->RegisterComponent<CameraComponent>();
        w.componentMgr->RegisterComponent<MouseClickableTag>();
        w.eventMgr->RegisterEvent<PhysicsPlayerInputEvent>();
        transforms = w.systemMgr->RegisterSystem<UpdateTransformSystem>();
        mouseRay = w.systemMgr->RegisterSystem<MouseRaySystem>();
        preUpdate = w.systemMgr->RegisterSystem<PhysicsPreUpdate>();
        loop = w.systemMgr->RegisterSystem<PhysicsLoop>();
        w.systemMgr->RegisterSystem<PhysicsPlayerInputSystem>();
        w.systemMgr->RegisterSystem<PhysicsCalculationSystem>();
        w.systemMgr->RegisterSystem<CollisionSystem>();
        w.systemMgr->RegisterSystem<PhysicsApplySystem>();
        // The recorder outlives the world, so a test would otherwise count the events of the one
        // before it.
        events.Clear();
        ResetInput();
    }
    void TearDown() override {
        SetGameActive(true);
        ResetInput();
        SetMouseRaySource({});
    }
    // Current and previous key states are both emptied, so a key held in one test leaves no trace
    // in either map for the next.
    static void ResetInput() {
        Tarnex::InputSystem& input = Tarnex::g_InputSystem;
        input.keyStates.clear();
        input.previousKeyStates.clear();
        input.controllerState = {};
        input.leftStick = Vector2();
    }

    // One frame of the physics with the given time step: world matrices,
    // bounds, then the step.
    void Frame(float dt) {
        // The order matters: the pre-update works out bounds from the transforms, and the step
        // collides with those bounds. Stepping first would test a moved entity with the bounds of
        // the frame before.
        static_cast<ecs::SystemBase*>(transforms)->Run();
        preUpdate->Update();
        // The whole dt is one step here, while loop->Advance cuts a frame into steps of at most
        // 1/60 s. With dt = 0.1 this makes a single step of 0.1 s.
        loop->Step(dt);
    }

    // A kinematic body, awake every frame (its gravity step wakes it).
    static RigidBodyComponent Kinematic(const Vector3& velocity = Vector3(), const Vector3& gravity = Vector3()) {
        // Fields not set here, such as Restitution, keep the component's defaults; a test changes
        // them on the returned copy.
        RigidBodyComponent b;
        b.IsKinematic = true;
        b.Velocity = velocity;
        b.Gravity = gravity;
        return b;
    }
    // A kinematic body with a collider.
    ecs::EntityId Body(const CollisionObjectComponent& collider, const TransformComponent& transform,
                       const RigidBodyComponent& body = Kinematic()) {
        // The three values are copied over the new entity's components, so the arguments may be
        // temporaries.
        auto* a = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, RigidBodyComponent, CollisionObjectComponent>();
        const ecs::EntityId id = a->CreateEntity()->id;
        *w.GetComponent<TransformComponent>(id) = transform;
        *w.GetComponent<RigidBodyComponent>(id) = body;
        *w.GetComponent<CollisionObjectComponent>(id) = collider;
        return id;
    }
    // A collider without a rigid body.
    ecs::EntityId Fixed(const CollisionObjectComponent& collider, const TransformComponent& transform) {
        // With no RigidBodyComponent in the archetype, BodyOf must not be used on the returned id.
        auto* a = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, CollisionObjectComponent>();
        const ecs::EntityId id = a->CreateEntity()->id;
        *w.GetComponent<TransformComponent>(id) = transform;
        *w.GetComponent<CollisionObjectComponent>(id) = collider;
        return id;
    }

    // These dereference the lookup without a check: the entity must exist and have the component.
    RigidBodyComponent& BodyOf(ecs::EntityId id) { return *w.GetComponent<RigidBodyComponent>(id); }
    TransformComponent& TransformOf(ecs::EntityId id) { return *w.GetComponent<TransformComponent>(id); }
    CollisionObjectComponent& ColliderOf(ecs::EntityId id) { return *w.GetComponent<CollisionObjectComponent>(id); }
};

} // namespace phystest
