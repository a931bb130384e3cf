/*
 * Registers the door, door leaf and switch components with RTTR during static initialisation, so
 * that code working through reflection can read and write their fields by name without knowing the
 * types.
 */
#include "components/gameplay/DoorComponents.h"

#include "components/Reflection.h"

// The enumeration texts let a behaviour be given by name, so "ProximityOpen" converts to 2.
// Property names are plain strings: renaming a member leaves its key as it is, while changing the
// string breaks lookups by the old one.
RTTR_REGISTRATION {
    using namespace rttr;
    using D = DoorwayComponent;
    registration::enumeration<D::DoorwayBehaviour>("DoorwayBehaviour")(
        value("StayOpen", D::StayOpen), value("StayClosed", D::StayClosed), value("ProximityOpen", D::ProximityOpen),
        value("BatteryOpen", D::BatteryOpen));
    registration::class_<D>("DoorwayComponent")
        .property("movementTime", &D::movementTime)
        .property("isDoorOpen", &D::isDoorOpen)
        .property("defaultBehaviour", &D::defaultBehaviour)
        .property("blackoutBehaviour", &D::blackoutBehaviour)
        .property("proximityDistance", &D::proximityDistance);

    using L = DoorwayLeafComponent;
    registration::class_<L>("DoorwayLeafComponent")
        .property("openedPos", &L::openedPos)
        .property("closedPos", &L::closedPos)
        .property("_value", &L::_value);

    using S = SwitchComponent;
    registration::class_<S>("SwitchComponent")
        .property("switchState", &S::switchState)
        .property("enabled", &S::enabled)
        .property("name", &S::name)
        .property("action", &S::action)
        .property("_activationCount", &S::_activationCount);
}
