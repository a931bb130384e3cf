#pragma once

#include "components/events/ShipEvents.h"
#include "components/gameplay/ShipComponents.h"
#include "ecs/System.h"

// The ship's health: damage, repair and set-health keep it within
// [0, maxHealth], refresh the HUD's health value, signal game over when it
// runs out and move the ship between STABLE and CRITICAL (at or below half).
// An event naming an inactive entity or one without a ship is ignored.

namespace shiphealth {
inline constexpr const char* kGameplayMusic = "Resources\\Sounds\\Milestone3\\BGM_Gameplay.wav";
inline constexpr const char* kSiren = "Resources\\Sounds\\Milestone3\\SirenLooped.wav";
inline constexpr Color kCriticalColour{1.0f, 0.05f, 0.05f, 1.0f};

// CRITICAL at or below half of a positive maximum, else STABLE.
ship_t::ShipCondition ConditionOf(const ShipComponent& ship);
} // namespace shiphealth

struct ShipDamagedSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipDamagedSystem"), "Ship Damaged System");
    using Trigger = ShipDamagedEvent;
    void OnShipDamagedEvent(ecs::EntityId ship, float damage);
    static constexpr auto Handler = &ShipDamagedSystem::OnShipDamagedEvent;
};

struct ShipRepairedSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipRepairedSystem"), "Ship Repaired System");
    using Trigger = ShipRepairedEvent;
    void OnShipRepairedEvent(ecs::EntityId ship, float amount);
    static constexpr auto Handler = &ShipRepairedSystem::OnShipRepairedEvent;
};

// Sets the health outright; the condition follows silently (no alarm).
struct ShipSetHealthSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipSetHealthSystem"), "Ship Set Damage System");
    using Trigger = ShipSetHealthEvent;
    void OnShipSetHealthEvent(ecs::EntityId ship, float health);
    static constexpr auto Handler = &ShipSetHealthSystem::OnShipSetHealthEvent;
};

// The alarm: red flashing lights and the siren at CRITICAL, the default
// lighting and the music back at STABLE.
struct ShipLightingControlSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipLightingControlSystem"),
                      "Ship Lighting Control System");
    using Trigger = ShipConditionChangedEvent;
    void OnShipConditionChangedEvent(ecs::EntityId ship, ship_t::ShipCondition previous, ship_t::ShipCondition next);
    static constexpr auto Handler = &ShipLightingControlSystem::OnShipConditionChangedEvent;
};
