/*
 * Registers two plain structs with RTTR during static start-up, so their fields can be reached by
 * name. Each property has its field's own name, but Duration is registered before RotateAngle, the
 * reverse of their declaration.
 */
#include "components/engine/ReflectedRecords.h"

#include <rttr/registration>

RTTR_REGISTRATION {
    using namespace rttr;
    registration::class_<RenderingComponent>("Rendering")
        .property("render", &RenderingComponent::render)
        .property("r", &RenderingComponent::r)
        .property("g", &RenderingComponent::g)
        .property("b", &RenderingComponent::b);
    registration::class_<Sound3DRotationComponent>("Sound3DRotationComponent")
        .property("Active", &Sound3DRotationComponent::Active)
        .property("Distance", &Sound3DRotationComponent::Distance)
        .property("Duration", &Sound3DRotationComponent::Duration)
        .property("RotateAngle", &Sound3DRotationComponent::RotateAngle);
}
