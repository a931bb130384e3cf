#pragma once

#include "components/gameplay/ShipComponents.h"
#include "core/math/Color.h"
#include "ecs/EcsEvent.h"
#include "ecs/Types.h"

// Ship health, condition, progress and lighting events.
// Each event carries its payload in the order of its template arguments.

// Payload: ship entity; progress reached (float)
struct ShipProgressMetEvent : ecs::EcsEvent<ecs::EntityId, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipProgressMetEvent"), "Ship Progress Met Event");
};
// Payload: ship entity; damage to subtract from the health (float)
struct ShipDamagedEvent : ecs::EcsEvent<ecs::EntityId, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipDamagedEvent"), "Ship Damaged Event");
};
// Payload: ship entity; amount to add to the health (float)
struct ShipRepairedEvent : ecs::EcsEvent<ecs::EntityId, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipRepairedEvent"), "Ship Repaired Event");
};
// Payload: ship entity; new health (float)
struct ShipSetHealthEvent : ecs::EcsEvent<ecs::EntityId, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipSetHealthEvent"), "Ship Set Damage Event");
};
// Payload: ship entity; previous condition (ship_t::ShipCondition); new condition (ship_t::ShipCondition)
struct ShipConditionChangedEvent : ecs::EcsEvent<ecs::EntityId, ship_t::ShipCondition, ship_t::ShipCondition> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipConditionChangedEvent"), "Ship Condition Changed Event");
};
// Payload: entity (not read by the listener); pointer to the ship's ShipComponent; bonus speed (float)
struct ShipAddBonusSpdEvent : ecs::EcsEvent<ecs::EntityId, ShipComponent*, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipAddBonusSpdEvent"), "Ship Add Bonus Spd Event");
};
// Payload: entity (not read by the listener); pointer to the ship's ShipComponent; bonus speed (float)
struct ShipRemoveBonusSpdEvent : ecs::EcsEvent<ecs::EntityId, ShipComponent*, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipRemoveBonusSpdEvent"), "Ship Remove Bonus Spd Event");
};
struct ShipBlackOutEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipBlackOutEvent"), "Ship Black Out Event");
};
// Payload: target light colour (Color); transition time in seconds (float)
struct ShipTriggerLightTransitionEvent : ecs::EcsEvent<Color, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipTriggerLightTransitionEvent"), "Ship Trigger Light TransitionEvent");
};
// Payload: target light intensity (float); transition time in seconds (float)
struct ShipTriggerLightIntensityTransitionEvent : ecs::EcsEvent<float, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipTriggerLightIntensityTransitionEvent"),
                     "Ship Trigger Light Intensity TransitionEvent");
};
// Payload: target light intensity (float); transition time in seconds (float); both handed on unchanged in a
// ShipTriggerLightIntensityTransitionEvent
struct ShipTriggerFlashingEvent : ecs::EcsEvent<float, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipTriggerFlashingEvent"), "Ship Trigger Flashing Event");
};
struct ShipTurnFlashingOffEvent : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipTurnFlashingOffEvent"), "Ship Turn Flashing Off Event");
};
// Payload: colour transition time in seconds (float); intensity transition time in seconds (float)
struct ShipRestoreDefaultLightingEvent : ecs::EcsEvent<float, float> {
    ECS_EVENT_RECORD(ecs::HashTypeName("ShipRestoreDefaultLightingEvent"), "Ship Restore Default Lighting Event");
};
