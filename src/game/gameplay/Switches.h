#pragma once

#include "components/events/GameplayEvents.h"
#include "ecs/System.h"

// Tilts a switch's lever to match its state: 0 degrees about x when on, 30
// when off; the other two angles stay.
struct SwitchAnimationSystem : ecs::SystemBase {
    ECS_EVENT_HANDLER(SwitchAnimationSystem, "SwitchAnimationSystem", SwitchAnimationEvent, bool state,
                      ecs::EntityId entity);
    static constexpr float kOffAngle = 30.0f;
};
