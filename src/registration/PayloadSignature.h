/*
 * Spells out the payload types of an event as text, worked out from its EcsEvent base class.
 * PayloadSignature passes a typed null pointer to PayloadOf, which deduces the type list and joins
 * one PayloadToken per type. An event carrying a std::uint64_t and a float, in that order, gives
 * "u64,float".
 */
#pragma once

#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/sound/SoundComponent.h"
#include "components/story/Objectives.h"
#include "components/ui/InteractiveComponents.h"
#include "core/math/Color.h"
#include "core/math/Vector3.h"
#include "ecs/EcsEvent.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Declarations are enough for these two types, as the tokens below use them only as pointers.
struct MeshComponent;
namespace ecs {
class Archetype;
}

namespace registration {

// A short name for each payload type of the event channels, so that the
// channels can be held against a written table ("u64", "float", "path", ...).
template <class T>
struct PayloadToken;

// The general template has no body, so a type without a token is a compile error. The match is
// exact: ShipComponent* has a token here, but ShipComponent does not.
#define VEL_PAYLOAD_TOKEN(T, TEXT)                             \
    template <>                                                \
    struct PayloadToken<T> {                                   \
        static constexpr std::string_view value = TEXT;        \
    }

VEL_PAYLOAD_TOKEN(std::uint64_t, "u64");
VEL_PAYLOAD_TOKEN(float, "float");
VEL_PAYLOAD_TOKEN(int, "int");
VEL_PAYLOAD_TOKEN(bool, "bool");
VEL_PAYLOAD_TOKEN(std::string, "string");
VEL_PAYLOAD_TOKEN(std::filesystem::path, "path");
VEL_PAYLOAD_TOKEN(Vector3, "Vector3");
VEL_PAYLOAD_TOKEN(Color, "Color");
VEL_PAYLOAD_TOKEN(ecs::Archetype*, "Archetype*");
VEL_PAYLOAD_TOKEN(ship_t::ShipCondition, "ShipCondition");
VEL_PAYLOAD_TOKEN(ShipComponent*, "ShipComponent*");
VEL_PAYLOAD_TOKEN(ResourseCubeComponent::Cubetype, "Cubetype");
VEL_PAYLOAD_TOKEN(ResourseCubeComponent*, "ResourseCubeComponent*");
VEL_PAYLOAD_TOKEN(MeshComponent*, "MeshComponent*");
VEL_PAYLOAD_TOKEN(FixableMachineComponent::MachineName, "MachineName");
VEL_PAYLOAD_TOKEN(Objectives::obj_t, "obj_t");
VEL_PAYLOAD_TOKEN(SoundType, "SoundType");
VEL_PAYLOAD_TOKEN(RollOff, "RollOff");
VEL_PAYLOAD_TOKEN(page_details::page_t, "page_t");

namespace details {
template <class... Args>
std::string PayloadOf(const ecs::EcsEvent<Args...>*) {
    // The fold runs from left to right, and the empty test puts a comma before each token except
    // the first.
    std::string text;
    ((text += (text.empty() ? "" : ","), text += PayloadToken<Args>::value), ...);
    return text.empty() ? "-" : text;
}
} // namespace details

// The payload of event type E as comma-separated tokens, "-" for none.
template <class E>
std::string PayloadSignature() {
    // The pointer only carries the type and is never read, so no E is constructed. E must be
    // complete for its base to be found.
    return details::PayloadOf(static_cast<const E*>(nullptr));
}

} // namespace registration
