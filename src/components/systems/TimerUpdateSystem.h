#pragma once

#include <cstdint>
#include <unordered_map>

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
    // Entities whose FixedDT was reported, with the lifetime of their id then.
    std::unordered_map<ecs::EntityId, std::uint64_t> reported_;
};
