#pragma once

#include "components/engine/LightComponent.h"
#include "components/events/ShipEvents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/tags/Tags.h"
#include "ecs/System.h"

// The ship's lights: blackout, flashing, timed intensity and colour changes
// and the return to each lamp's default look. A transition only adds its own
// change since the last frame to the light, so other changes made meanwhile
// are kept; its last frame sets the end value exactly.

namespace shiplighting {
// A flashing swing never takes less than this (a zero duration would strobe every frame).
inline constexpr float kMinFlashSeconds = 0.1f;
} // namespace shiplighting

// Every ship light off, every emergency light on.
ECS_EVENT_HANDLER_SYSTEM(ShipHandleBlackOutEvent, "Ship Handle Black Out Event", ShipBlackOutEvent);

// Arms a colour transition of every ship light from its current colour.
ECS_EVENT_HANDLER_SYSTEM(ShipHandleLightTransitionEvent, "Ship Handle Light Transition Event",
                         ShipTriggerLightTransitionEvent, Color colour, float duration);

// Arms an intensity transition of every ship light from its current intensity.
ECS_EVENT_HANDLER_SYSTEM(ShipHandleIntensityTransitionEvent, "Ship Handle Intensity Transition Event",
                         ShipTriggerLightIntensityTransitionEvent, float intensity, float duration);

// Tags the ship lights as flashing and arms their first swing.
ECS_EVENT_HANDLER_SYSTEM(ShipHandleFlashingEvent, "Ship Handle Flashing Event", ShipTriggerFlashingEvent,
                         float intensity, float duration);

// Stops the flashing after the swing under way.
ECS_EVENT_HANDLER_SYSTEM(ShipHandleTurnFlashingOffEvent, "Ship Handle Turn Flashing Off Event ",
                         ShipTurnFlashingOffEvent);

// Moves every ship light back to its default colour and intensity and
// switches the emergency lights off.
ECS_EVENT_HANDLER_SYSTEM(ShipHandleRestoreDefaultLighting, "Ship Handle Restore Default Lighting",
                         ShipRestoreDefaultLightingEvent, float colourSeconds, float intensitySeconds);

// Carries one kind of timed change on, in every ship light that has its
// interpolation component. The step is the raw frame time (not capped) under
// the game's time scale: the lights stand still while the game is paused or
// inactive, and go on from there on resume.
template <class Interpolation>
struct ShipLightStepSystem : ecs::SystemBase {
    using Required = ecs::ComponentList<SpaceshipTag>;
    void UpdateEntity(LightComponent& light, Interpolation& transition);
};
extern template struct ShipLightStepSystem<ColorInterpolationComponents>;
extern template struct ShipLightStepSystem<IntensityInterpolationComponents>;

// Colour transitions.
struct ShipLightTransitionSystem : ShipLightStepSystem<ColorInterpolationComponents> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ShipLightTransitionSystem"),
                      "Ship Light Transition System");
};

// Turns a finished swing of a flashing light into the swing back (not while
// the game is paused or inactive).
struct ShipLightFlashingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ShipLightFlashingSystem"),
                      "ShipShip Light Flashing System");
    using Required = ecs::ComponentList<SpaceshipTag, FlashingTag>;
    void UpdateEntity(LightComponent& light, IntensityInterpolationComponents& intensity);
};

// Intensity transitions.
struct ShipLightIntensityTransitionSystem : ShipLightStepSystem<IntensityInterpolationComponents> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ShipLightIntensityTransitionSystem"),
                      "ShipShip Light Flashing System");
};
