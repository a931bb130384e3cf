#pragma once

#include "components/events/ShipEvents.h"
#include "components/gameplay/ShipComponents.h"
#include "ecs/System.h"
#include "resources/HeldSound.h"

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

ECS_EVENT_HANDLER_SYSTEM(ShipDamagedSystem, "Ship Damaged System", ShipDamagedEvent, ecs::EntityId ship, float damage);

// Heals the ship, never past its maximum; nothing once the game over has begun.
ECS_EVENT_HANDLER_SYSTEM(ShipRepairedSystem, "Ship Repaired System", ShipRepairedEvent, ecs::EntityId ship,
                         float amount);

// Sets the health outright; the condition follows silently (no alarm).
ECS_EVENT_HANDLER_SYSTEM(ShipSetHealthSystem, "Ship Set Damage System", ShipSetHealthEvent, ecs::EntityId ship,
                         float health);

// The alarm: red flashing lights and the siren at CRITICAL, the default
// lighting and the music back at STABLE. The system holds the siren and the
// music from the first change on (HeldSound), so that the alarm's plays and
// stops, however often the condition swings, load neither sound again.
struct ShipLightingControlSystem : ecs::SystemBase {
    ECS_EVENT_HANDLER(ShipLightingControlSystem, "Ship Lighting Control System", ShipConditionChangedEvent,
                      ecs::EntityId ship, ship_t::ShipCondition previous, ship_t::ShipCondition next);

private:
    HeldSound m_Siren{shiphealth::kSiren};
    HeldSound m_Music{shiphealth::kGameplayMusic};
};
