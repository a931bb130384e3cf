/*
 * Builds the readable descriptions of the bus events and registers the texts of the stamina event
 * types. Each description is put together anew from the event's current fields on every call.
 */
#include "core/BusEvents.h"

#include <rttr/registration>

#include "core/reflection/Reflection.h"

// The enumeration's name must stay equal to the one StaminaEvent::GetDescription passes to its
// lookup.
RTTR_REGISTRATION {
    using Tarnex::StaminaEvent;
    rttr::registration::enumeration<StaminaEvent::StaminaEventType>("StaminaEventType")(
        rttr::value("WaterBoost", StaminaEvent::WaterBoost), rttr::value("FoodBoost", StaminaEvent::FoodBoost),
        rttr::value("AddBoostTime", StaminaEvent::AddBoostTime),
        rttr::value("SetBoostTime", StaminaEvent::SetBoostTime),
        rttr::value("SetSpeedModifier", StaminaEvent::SetSpeedModifier),
        rttr::value("SetEatingLock", StaminaEvent::SetEatingLock));
}

namespace Tarnex {

std::string KeyEvent::GetDescription() const {
    return "KeyButton: " + reflection::GetEnumValueName("KeyButton", Key) + " is in this " +
           "KeyState: " + reflection::GetEnumValueName("KeyState", State);
}

// The first sum is already a std::string, so the neighbouring literals are appended in turn.
std::string EntityPairEvent::GetDescription() const {
    return "Entity1: " + std::to_string(Entity1) + " is colliding with " + "Entity2: " + std::to_string(Entity2);
}

std::string InteractiveTriggerEvent::GetDescription() const {
    return "Trigger: " + Trigger + " is colliding with " + "Entity: " + std::to_string(Entity);
}

// std::to_string prints a float with six decimals: AddBoostTime with 1.5 ends in "with value:
// 1.500000".
std::string StaminaEvent::GetDescription() const {
    return "StaminaEventType: " + reflection::GetEnumValueName("StaminaEventType", Type) + " with value" + ": " +
           std::to_string(Value);
}

// Only the entity id is printed, here and for the hover event; Distance is left out.
std::string MouseRayClick::GetDescription() const { return "MouseRayClick: " + std::to_string(Entity); }

std::string MouseRayHover::GetDescription() const { return "MouseRayHover: " + std::to_string(Entity); }

} // namespace Tarnex
