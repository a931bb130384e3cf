#pragma once

#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "ecs/EcsEvent.h"
#include "ecs/Types.h"

#include <cstdint>

struct MeshComponent;

// Gameplay events: cubes and machines, eating, the player, breaking and fixing, asteroids.
// Each event carries its payload in the order of its template arguments.

// Payload: type of the produced cube (ResourseCubeComponent::Cubetype); value of the produced cube (float)
struct ResCubeMachineSpawnEvent : ecs::EcsEvent<ResourseCubeComponent::Cubetype, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ResCubeMachineSpawnEvent"), "ResCube Machine Spawn Event");
};
struct ResCubeRequestReleaseEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ResCubeRequestReleaseEvent"), "ResCube Request Release Event");
};
// Payload: entity of the cube being eaten
struct EatingEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("EatingEvent"), "Eating Event");
};
// Payload: pointer to the battery cube's ResourseCubeComponent; pointer to its MeshComponent
struct ChargeBatteryEvent : ecs::EcsEvent<ResourseCubeComponent*, MeshComponent*> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ChargeBatteryEvent"), "Charge Battery Event");
};
// Payload: pointer to the charged cube's ResourseCubeComponent
struct ChargeBatteryCompleteEvent : ecs::EcsEvent<ResourseCubeComponent*> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ChargeBatteryCompleteEvent"), "Charge Battery Complete Event");
};
// Payload: shake intensity (float; taken only when not weaker than the shake in progress); shake duration in
// seconds (float)
struct CameraShakeChangeEvent : ecs::EcsEvent<float, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("CameraShakeChangeEvent"), "Camera Shake Change Event");
};
struct PlayerAsleepEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("PlayerAsleepEvent"), "Player Asleep Event");
};
// Payload: number of blinks (unsigned 64-bit; stored as the blink entities' TimesToBlink)
struct PlayerWakeUpEvent : ecs::EcsEvent<std::uint64_t> {
    ECS_EVENT_RECORD(ecs::HashTypeName("PlayerWakeUpEvent"), "Player Wake Up Event");
};
struct PlayerGameOverEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("PlayerGameOverEvent"), "Player Game Over Event");
};
// Payload: machine (FixableMachineComponent::MachineName)
struct BreakMachineEvent : ecs::EcsEvent<FixableMachineComponent::MachineName> {
    ECS_EVENT_RECORD(ecs::HashTypeName("BreakMachineEvent"), "Break Machine Event");
};
// Payload: machine (FixableMachineComponent::MachineName)
struct FixMachineMinigameEvent : ecs::EcsEvent<FixableMachineComponent::MachineName> {
    ECS_EVENT_RECORD(ecs::HashTypeName("FixMachineMinigameEvent"), "Fix Machine Minigame Event");
};
// Payload: machine (FixableMachineComponent::MachineName)
struct FixMachineMinigameCompleteEvent : ecs::EcsEvent<FixableMachineComponent::MachineName> {
    ECS_EVENT_RECORD(ecs::HashTypeName("FixMachineMinigameCompleteEvent"), "Fix Machine Minigame Complete Event");
};
// Payload: fix animation on (true) or off (false) (bool)
struct FixObjUpdateAnimationEvent : ecs::EcsEvent<bool> {
    ECS_EVENT_RECORD(ecs::HashTypeName("FixObjUpdateAnimationEvent"), "Fix Obj Update Animation Event");
};
struct BreakFixableObjsEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("BreakFixableObjsEvent"), "Break Fixable Objs Event");
};
struct BreakClosestPipeEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("BreakClosestPipeEvent"), "Break Closest Pipe Event");
};
struct BreakFurthestPipeEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("BreakFurthestPipeEvent"), "Break Furthest Pipe Event");
};
// Payload: entity
struct FixedFixableObjEvent : ecs::EcsEvent<ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("FixedFixableObjEvent"), "Fixed Fixable Obj Event");
};
// Payload: switched on (bool); entity of the switch
struct SwitchAnimationEvent : ecs::EcsEvent<bool, ecs::EntityId> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SwitchAnimationEvent"), "SwitchAnimationEvent");
};
struct PauseGameEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("PauseGameEvent"), "Pause Event");
};
struct UnpauseGameEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UnpauseGameEvent"), "Unpause Event");
};
struct FuelCubeConsumedEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("FuelCubeConsumedEvent"), "Fuel Cube Inserted Event");
};
struct OnAsteroidEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("OnAsteroidEvent"), "On Asteroid Event");
};
struct OffAsteroidEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("OffAsteroidEvent"), "Off Asteroid Event");
};
// Payload: time in seconds for which the player's movement is locked (float)
struct PlayerLockMovementEvent : ecs::EcsEvent<float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("PlayerLockMovementEvent"), "Player Lock Movement Event");
};
// Payload: machines on (true) or off (false) (bool)
struct SetMachineActiveEvent : ecs::EcsEvent<bool> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SetMachineActiveEvent"), "Set Machine Active Event");
};
// Payload: asteroid particle emitters on (true) or off (false) (bool)
struct AsteroidTriggerEvent : ecs::EcsEvent<bool> {
    ECS_EVENT_RECORD(ecs::HashTypeName("AsteroidTriggerEvent"), "Asteroid Trigger Event");
};
