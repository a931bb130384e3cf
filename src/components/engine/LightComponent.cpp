/*
 * Registers the light type's names and the light's fields with RTTR during static start-up. The
 * enumeration lets a type be converted to and from its name. RectWidth and RectHeight are not
 * registered, so reflection does not list them.
 */
#include "components/engine/LightComponent.h"

#include <rttr/registration>

RTTR_REGISTRATION {
    using namespace rttr;
    registration::enumeration<LightType>("LightType")(
        value("Directional", LightType::Directional), value("Point", LightType::Point),
        value("Spot", LightType::Spot), value("Rect", LightType::Rect));
    registration::class_<LightComponent>("Light")
        .property("LightType", &LightComponent::LightType)
        .property("Color", &LightComponent::Color)
        .property("Intensity", &LightComponent::Intensity)
        .property("Inner Angle", &LightComponent::InnerAngle)
        .property("Outer Angle", &LightComponent::OuterAngle)
        .property("Range", &LightComponent::Range)
        .property("Active", &LightComponent::Active);
}
