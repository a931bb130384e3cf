#pragma once

#include "components/events/GameplayEvents.h"
#include "ecs/System.h"

struct MeshComponent;
struct ResourseCubeComponent;

// The battery charger holds an active battery brought within 0.4 and asks
// for it to be charged every frame it sits there.
struct ChargeBatteryReceptacleSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ChargeBatteryReceptacleSystem"),
                      "ChargeBatteryReceptacleSystem");
    static constexpr float kSeatDistance = 0.4f;
    static constexpr float kReleaseDistance = 0.6f;

    void Update();
};

// Charges a battery to full in 30 s of game time; a full one reports
// ChargeBatteryCompleteEvent each frame. Its look follows its charge.
struct ChargeBatterySystem : ecs::SystemBase {
    ECS_EVENT_HANDLER(ChargeBatterySystem, "ChargeBatterySystem", ChargeBatteryEvent, ResourseCubeComponent* cube,
                      MeshComponent* mesh);
    static constexpr float kChargePerSecond = 0.033333335f;
};

// The fuel sockets: a full fuel cell dropped within 0.1 is locked in,
// counted once into the ship's fuel and drained empty in 5 s, then it is
// gone. Each socket takes at most one cell per frame, and a cell held by one
// socket is not taken by another; the sockets run once per frame while any
// ship is active.
struct FuelCubeReceptacleSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FuelCubeReceptacleSystem"),
                      "Fuel Cube Receptacle System");
    static constexpr float kSeatDistance = 0.1f;
    static constexpr float kReleaseDistance = 0.15f;
    static constexpr float kDrainPerSecond = 0.2f;

    void Update();
};

// Counts an inserted fuel cell into every ship.
ECS_EVENT_HANDLER_SYSTEM(FuelCubeEventHandler, "FuelCubeEventHandler", FuelCubeConsumedEvent);
