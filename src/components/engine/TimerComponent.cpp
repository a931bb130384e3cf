/*
 * Registers the timer's fields with RTTR during static start-up, under spaced names such as "Fixed
 * DT" for FixedDT.
 */
#include "components/engine/TimerComponent.h"

#include <rttr/registration>

RTTR_REGISTRATION {
    rttr::registration::class_<TimerComponent>("Timer")
        .property("Current Time", &TimerComponent::CurrentTime)
        .property("Fixed DT", &TimerComponent::FixedDT)
        .property("Update Count", &TimerComponent::UpdateCount)
        .property("Is Active", &TimerComponent::IsActive);
}
