#pragma once

#include "components/engine/TimerComponent.h"
#include "components/events/GameplayEvents.h"
#include "components/events/ShipEvents.h"
#include "components/gameplay/ShipComponents.h"
#include "ecs/System.h"

#include <unordered_map>

// The journey: the ship advances at its health-scaled speed and drains at a
// constant rate; bonus speed; the asteroids; the cockpit's AI and bar graphs.

// Per active ship, every frame the game is active: the constant drain, then
// one advance per fixed step due. A milestone reached fires once, the first
// due in the list; later milestones wait for the next frame, but the
// progress of every due step is kept.
struct ShipProgressSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ShipProgressSystem"), "Ship Progress System");
    void UpdateEntity(ecs::EntityId id, ShipComponent& ship, CheckpointComponent& checkpoints, TimerComponent& timer);
};

ECS_EVENT_HANDLER_SYSTEM(ShipBonusSpdAddedSystem, "Ship Bonus Spd Added System", ShipAddBonusSpdEvent,
                         ecs::EntityId entity, ShipComponent* ship, float amount);

// Takes bonus speed away (never below 0); the sky shows the ship speeding
// for as long as some bonus remains.
ECS_EVENT_HANDLER_SYSTEM(ShipBonusSpdRemovedSystem, "Ship Bonus Spd Removed System", ShipRemoveBonusSpdEvent,
                         ecs::EntityId entity, ShipComponent* ship, float amount);

// Switches the asteroid particle emitters.
ECS_EVENT_HANDLER_SYSTEM(AsteroidTriggerHandleEvent, "Asteroid Trigger Handle Event", AsteroidTriggerEvent, bool on);

// Shows the asteroids at their default places and wakes their bodies.
ECS_EVENT_HANDLER_SYSTEM(HandleAsteroidOnEvent, "Handle Asteroid Off Event", OnAsteroidEvent);

// Hides the asteroids where they are and puts their bodies to sleep.
ECS_EVENT_HANDLER_SYSTEM(HandleAsteroidOffEvent, "Handle Asteroid Off Event", OffAsteroidEvent);

// The cockpit props' resting heights and depths, by entity.
struct CockpitObjectsRun {
    std::unordered_map<ecs::EntityId, float> _aiBaseHeight;
    std::unordered_map<ecs::EntityId, float> _barBaseDepth;
};

// The cockpit AI bobs about the height it had when first seen, faces the
// camera and glows orange while a subtitle is queued (it is speaking), green
// otherwise; the bar graphs wobble about their own depth. Heights and depths
// are kept per entity and forgotten once the entity is gone (a new scene
// starts afresh).
struct CockpitObjectsSystem : ecs::SystemBase, ecs::RunState<CockpitObjectsRun> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("CockpitObjectsSystem"), "CockpitObjectsSystem");
    static constexpr float kBob = 0.1f;
    static constexpr float kBarSwing = 0.06f; // depth change per second at the fastest
    static constexpr Color kSpeaking{1.0f, 0.545f, 0.0f, 1.0f};
    static constexpr Color kQuiet{0.0f, 1.0f, 0.392f, 1.0f};

    void Update();
};
