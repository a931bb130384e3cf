/*
 * Registers the two switches with RTTR during static start-up, under the same names as the fields.
 */
#include "components/engine/EnvironmentMapMoveComponent.h"

#include <rttr/registration>

RTTR_REGISTRATION {
    rttr::registration::class_<EnvironmentMapMoveComponent>("EnvironmentMapMoveComponent")
        .property("ShipMove", &EnvironmentMapMoveComponent::ShipMove)
        .property("ShipSpeeding", &EnvironmentMapMoveComponent::ShipSpeeding);
}
