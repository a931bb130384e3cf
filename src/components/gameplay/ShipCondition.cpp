#include "components/gameplay/ShipComponents.h"

#include <rttr/registration>

// The condition enumeration has a start-up routine of its own besides the one
// at the head of the ship's registration; registering it again changes nothing.
RTTR_REGISTRATION {
    RegisterReflection_ShipCondition();
}
