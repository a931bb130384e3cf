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
struct ShipHandleBlackOutEvent : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipHandleBlackOutEvent"),
                      "Ship Handle Black Out Event");
    using Trigger = ShipBlackOutEvent;
    void OnShipBlackOutEvent();
    static constexpr auto Handler = &ShipHandleBlackOutEvent::OnShipBlackOutEvent;
};

// Arms a colour transition of every ship light from its current colour.
struct ShipHandleLightTransitionEvent : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipHandleLightTransitionEvent"),
                      "Ship Handle Light Transition Event");
    using Trigger = ShipTriggerLightTransitionEvent;
    void OnShipTriggerLightTransitionEvent(Color colour, float duration);
    static constexpr auto Handler = &ShipHandleLightTransitionEvent::OnShipTriggerLightTransitionEvent;
};

// Arms an intensity transition of every ship light from its current intensity.
struct ShipHandleIntensityTransitionEvent : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipHandleIntensityTransitionEvent"),
                      "Ship Handle Intensity Transition Event");
    using Trigger = ShipTriggerLightIntensityTransitionEvent;
    void OnShipTriggerLightIntensityTransitionEvent(float intensity, float duration);
    static constexpr auto Handler = &ShipHandleIntensityTransitionEvent::OnShipTriggerLightIntensityTransitionEvent;
};

// Tags the ship lights as flashing and arms their first swing.
struct ShipHandleFlashingEvent : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipHandleFlashingEvent"),
                      "Ship Handle Flashing Event");
    using Trigger = ShipTriggerFlashingEvent;
    void OnShipTriggerFlashingEvent(float intensity, float duration);
    static constexpr auto Handler = &ShipHandleFlashingEvent::OnShipTriggerFlashingEvent;
};

// Stops the flashing after the swing under way.
struct ShipHandleTurnFlashingOffEvent : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipHandleTurnFlashingOffEvent"),
                      "Ship Handle Turn Flashing Off Event ");
    using Trigger = ShipTurnFlashingOffEvent;
    void OnShipTurnFlashingOffEvent();
    static constexpr auto Handler = &ShipHandleTurnFlashingOffEvent::OnShipTurnFlashingOffEvent;
};

// Moves every ship light back to its default colour and intensity and
// switches the emergency lights off.
struct ShipHandleRestoreDefaultLighting : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ShipHandleRestoreDefaultLighting"),
                      "Ship Handle Restore Default Lighting");
    using Trigger = ShipRestoreDefaultLightingEvent;
    void OnShipRestoreDefaultLightingEvent(float colourSeconds, float intensitySeconds);
    static constexpr auto Handler = &ShipHandleRestoreDefaultLighting::OnShipRestoreDefaultLightingEvent;
};

// Carries colour transitions on (raw frame time, only while the game is active).
struct ShipLightTransitionSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ShipLightTransitionSystem"),
                      "Ship Light Transition System");
    using Required = ecs::ComponentList<SpaceshipTag>;
    void UpdateEntity(LightComponent& light, ColorInterpolationComponents& colour);
    static void Step(LightComponent& light, ColorInterpolationComponents& colour, float dt);
};

// Turns a finished swing of a flashing light into the swing back.
struct ShipLightFlashingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ShipLightFlashingSystem"),
                      "ShipShip Light Flashing System");
    using Required = ecs::ComponentList<SpaceshipTag, FlashingTag>;
    void UpdateEntity(LightComponent& light, IntensityInterpolationComponents& intensity);
};

// Carries intensity transitions on (raw frame time, only while the game is active).
struct ShipLightIntensityTransitionSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ShipLightIntensityTransitionSystem"),
                      "ShipShip Light Flashing System");
    using Required = ecs::ComponentList<SpaceshipTag>;
    void UpdateEntity(LightComponent& light, IntensityInterpolationComponents& intensity);
    static void Step(LightComponent& light, IntensityInterpolationComponents& intensity, float dt);
};
