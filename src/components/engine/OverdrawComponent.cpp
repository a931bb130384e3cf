/*
 * Registers the overdraw colour with RTTR as the component's single property.
 */
#include "components/engine/OverdrawComponent.h"

#include <rttr/registration>

RTTR_REGISTRATION {
    rttr::registration::class_<OverdrawComponent>("OverdrawComponent")
        .property("overdrawColor", &OverdrawComponent::overdrawColor);
}
