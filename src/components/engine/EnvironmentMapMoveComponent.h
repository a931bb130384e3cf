#pragma once

#include "components/ComponentRecord.h"

// Switches that make the environment map (sky box) turn about the vertical axis.
struct EnvironmentMapMoveComponent {
    bool ShipSpeeding = false; // turn at the fast rate
    bool ShipMove = false;     // turn while set
};

VEL_COMPONENT(EnvironmentMapMoveComponent, ecs::ComponentKind::Engine, 0xE31CC99C46DB123Bull, "EnvironmentMapMove",
              components::InspectorForm::Reflected);
