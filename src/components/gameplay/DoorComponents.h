#pragma once

#include "components/ComponentRecord.h"
#include "core/math/Vector3.h"

#include <cstdint>
#include <string>

// A door. Its moving leaves are child entities with DoorwayLeafComponent.
struct DoorwayComponent {
    enum DoorwayBehaviour : std::int32_t { StayOpen = 0, StayClosed = 1, ProximityOpen = 2, BatteryOpen = 3 };

    float movementTime = 1.0f;     // seconds for a leaf to travel fully
    float isDoorOpen = 0.0f;       // 1 while open, 0 while closed
    DoorwayBehaviour defaultBehaviour = StayOpen;
    DoorwayBehaviour blackoutBehaviour = StayOpen;
    float proximityDistance = 5.0f;
};

// One moving leaf of a door: its position is closedPos + (openedPos - closedPos) * _value.
struct DoorwayLeafComponent {
    Vector3 openedPos;
    Vector3 closedPos;
    float _value = 0.0f;
};

// A switch the player can use.
struct SwitchComponent {
    bool switchState = false;
    bool enabled = true;
    std::string name = "Switch";
    std::string action = "Toggle";
    float _activationCount = 0.0f;
};

VEL_COMPONENT(DoorwayComponent, ecs::ComponentKind::Data, 0x30932F83CDCDE867ull, "DoorwayComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(DoorwayLeafComponent, ecs::ComponentKind::Data, 0xDE899B39BD1F5929ull, "DoorwayLeafComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(SwitchComponent, ecs::ComponentKind::Data, 0x8A6158251E15719Cull, "SwitchComponent",
              components::InspectorForm::Reflected);
