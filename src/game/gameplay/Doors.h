#pragma once

#include "components/gameplay/DoorComponents.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

namespace doors {
inline constexpr const char* kOpenSound = "Resources\\Sounds\\Milestone3\\DoorOpen.wav";
inline constexpr const char* kCloseSound = "Resources\\Sounds\\Milestone3\\DoorClose.wav";
} // namespace doors

// Decides each frame from a doorway's behaviour whether it is open (always,
// never, the player within its proximity distance, or a charged battery
// seated in one of its receptacles), sounds the change and slides its leaves
// between their closed and open positions over the movement time.
struct DoorwaySystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("DoorwaySystem"), "DoorwaySystem");

    void UpdateEntity(TransformComponent& transform, DoorwayComponent& door, ChildrenComponent& children);

private:
    bool PlayerNear(const TransformComponent& transform, const DoorwayComponent& door) const;
    bool BatterySeated(const ChildrenComponent& children) const;
};
