#pragma once

#include "components/events/GameplayEvents.h"
#include "core/BusEvents.h"
#include "core/BusSubscription.h"
#include "ecs/System.h"

#include <unordered_map>

// Whether a cube is in hand, and how to let it go.
struct CubePickingRun {
    bool _isHoldingCube = false;

protected:
    // The trigger flag each picked cube had before it was taken, given back
    // when it is dropped.
    std::unordered_map<ecs::EntityId, bool> m_OwnTrigger;
};

// Carries one resource cube at a time. The pick and release actions and
// eating tell it, through the bus, which cube to take or drop; every running
// frame it keeps the carried cube 1.5 ahead of the gameplay view, turned to
// the player's yaw and at rest. A carried cube is marked picked and its
// collider is a trigger, so it passes through the player and the walls.
struct GameplayCubePicking : ecs::SystemBase, ecs::RunState<CubePickingRun> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("GameplayCubePicking"), "Gameplay Cube Picking");
    static constexpr float kHoldDistance = 1.5f;

    void Update();
    // "SetPicked" takes the named cube while the hands are empty;
    // "SetReleased" drops every picked cube. Other texts, no entity and
    // events while the game is paused or inactive change nothing.
    void OnInteractiveTriggerEvent(Tarnex::InteractiveTriggerEvent& event);

private:
    void Pick(ecs::EntityId cube);
    void ReleaseAll();

    Event::BusSubscription<&GameplayCubePicking::OnInteractiveTriggerEvent> m_BusSubscription{this};
};

// A machine or socket asks for the carried cube to be dropped: prints
// "ResCube release requested." and sets every player's release request,
// which the release action consumes in its next turn.
ECS_EVENT_HANDLER_SYSTEM(ResCubeRequestReleaseSystem, "ResCube Request Release System", ResCubeRequestReleaseEvent);
