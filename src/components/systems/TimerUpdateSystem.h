#pragma once

#include <unordered_set>

#include "components/engine/TimerComponent.h"
#include "ecs/System.h"

// Advances every active timer by the frame's scaled time step and counts the
// whole fixed steps completed in this frame. The first system of the frame.
struct UpdateTimerSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("UpdateTimerSystem"), "Update Timer System");

    void UpdateEntity(ecs::EntityId id, TimerComponent& timer);

    // One timer's step; returns false when its FixedDT cannot make steps
    // (zero, negative, or too small to count down the current time).
    static bool Advance(TimerComponent& timer, float step);

private:
    std::unordered_set<ecs::EntityId> reported_; // timers whose FixedDT was reported
};
