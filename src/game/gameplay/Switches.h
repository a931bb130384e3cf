#pragma once

#include "components/events/GameplayEvents.h"
#include "ecs/System.h"

// Tilts a switch's lever to match its state: 0 degrees about x when on, 30
// when off; the other two angles stay.
struct SwitchAnimationSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("SwitchAnimationSystem"),
                      "SwitchAnimationSystem");
    using Trigger = SwitchAnimationEvent;
    static constexpr float kOffAngle = 30.0f;

    void OnSwitchAnimationEvent(bool state, ecs::EntityId entity);
    static constexpr auto Handler = &SwitchAnimationSystem::OnSwitchAnimationEvent;
};
