#include "game/gameplay/ShipLighting.h"

#include "core/FrameTimer.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/ui/UiQuery.h"

#include <algorithm>

using Tarnex::ForEachActive;
using Tarnex::RequireFilter;

namespace {

// A transition within this of its end is finished: the end value is set exactly
// rather than one frame late because the frame times did not add up exactly.
constexpr float kEndSlack = 1e-5f;

// Arms a transition from the light's current value: the start and the
// previous value are the current one, the clock at 0, not done.
template <class V>
void Arm(const V& current, V& start, V& previous, V& endSlot, float& time, float& duration, bool& done, const V& end,
         float seconds) {
    start = previous = current;
    endSlot = end;
    duration = seconds;
    time = 0.0f;
    done = false;
}

void ArmIntensity(const LightComponent& light, IntensityInterpolationComponents& t, float end, float duration) {
    Arm(light.Intensity, t.Starting_Intensity, t.Previous_Intensity, t.End_Intensity, t.Curr_Time, t.Duration, t.Done,
        end, duration);
}

void ArmColour(const LightComponent& light, ColorInterpolationComponents& t, Color end, float duration) {
    Arm(light.Color, t.starting_clr, t.previous_clr, t.end_clr, t.Curr_Time, t.Duration, t.Done, end, duration);
}

template <class... Cs, class F>
void ForEachShipLight(ecs::World& w, F&& f) {
    ForEachActive<LightComponent, Cs...>(w, RequireFilter<SpaceshipTag, LightComponent, Cs...>(), std::forward<F>(f));
}

void SetEmergencyLights(ecs::World& w, bool on) {
    ForEachActive<LightComponent>(w, RequireFilter<EmergencyLightTag, LightComponent>(),
                                  [&](ecs::EntityId, LightComponent& light) { light.Active = on; });
}

// One step of a running transition: the value takes the change of the
// interpolated value since the last step; the last step sets the end exactly.
template <class V>
void Advance(V& value, const V& start, const V& end, V& previous, float& time, float duration, bool& done, float dt) {
    if (done)
        return;
    time += dt;
    if (time >= duration - kEndSlack) {
        done = true;
        value = end;
        return;
    }
    const V v = start + (end - start) * (time / duration);
    value = value + (v - previous);
    previous = v;
}

// The lights' step: the raw frame time (not capped, so a long frame still
// ends a fade on time) under the game's time scale, so that the lights stand
// still while the game is paused or inactive, as the rest of the level does.
float LightSeconds() {
    const FrameTimer& timer = GetFrameTimer();
    return static_cast<float>(timer.GetDelta()) * timer.GetTimeScale();
}

void Step(LightComponent& light, ColorInterpolationComponents& t, float dt) {
    Advance(light.Color, t.starting_clr, t.end_clr, t.previous_clr, t.Curr_Time, t.Duration, t.Done, dt);
}

void Step(LightComponent& light, IntensityInterpolationComponents& t, float dt) {
    Advance(light.Intensity, t.Starting_Intensity, t.End_Intensity, t.Previous_Intensity, t.Curr_Time, t.Duration,
            t.Done, dt);
}

} // namespace

void ShipHandleBlackOutEvent::OnShipBlackOutEvent() {
    ForEachShipLight<>(*world, [](ecs::EntityId, LightComponent& light) {
        light.Intensity = 0.0f;
        light.Active = false;
    });
    SetEmergencyLights(*world, true);
}

void ShipHandleLightTransitionEvent::OnShipTriggerLightTransitionEvent(Color colour, float duration) {
    ForEachShipLight<ColorInterpolationComponents>(
        *world, [&](ecs::EntityId, LightComponent& light, ColorInterpolationComponents& t) {
            ArmColour(light, t, colour, duration);
        });
}

void ShipHandleIntensityTransitionEvent::OnShipTriggerLightIntensityTransitionEvent(float intensity, float duration) {
    ForEachShipLight<IntensityInterpolationComponents>(
        *world, [&](ecs::EntityId, LightComponent& light, IntensityInterpolationComponents& t) {
            ArmIntensity(light, t, intensity, duration);
        });
}

void ShipHandleFlashingEvent::OnShipTriggerFlashingEvent(float intensity, float duration) {
    ForEachShipLight<IntensityInterpolationComponents>(
        *world, [&](ecs::EntityId id, LightComponent&, IntensityInterpolationComponents&) {
            world->QueueAdd<FlashingTag>(id);
        });
    Emit<ShipTriggerLightIntensityTransitionEvent>(intensity, duration);
}

void ShipHandleTurnFlashingOffEvent::OnShipTurnFlashingOffEvent() {
    ForEachShipLight<IntensityInterpolationComponents>(
        *world, [&](ecs::EntityId id, LightComponent&, IntensityInterpolationComponents&) {
            if (world->HasComponents<FlashingTag>(id))
                world->QueueRemove<FlashingTag>(id);
        });
}

void ShipHandleRestoreDefaultLighting::OnShipRestoreDefaultLightingEvent(float colourSeconds, float intensitySeconds) {
    ForEachShipLight<ColorInterpolationComponents, IntensityInterpolationComponents, DefaultLightingComponent>(
        *world, [&](ecs::EntityId, LightComponent& light, ColorInterpolationComponents& colour,
                    IntensityInterpolationComponents& intensity, DefaultLightingComponent& rest) {
            ArmColour(light, colour, rest.defaultColor, colourSeconds);
            ArmIntensity(light, intensity, rest.defaultIntensity, intensitySeconds);
            light.Active = true;
        });
    SetEmergencyLights(*world, false);
}

template <class Interpolation>
void ShipLightStepSystem<Interpolation>::UpdateEntity(LightComponent& light, Interpolation& t) {
    if (cubes::GameplayRunning())
        Step(light, t, LightSeconds());
}

template struct ShipLightStepSystem<ColorInterpolationComponents>;
template struct ShipLightStepSystem<IntensityInterpolationComponents>;

void ShipLightFlashingSystem::UpdateEntity(LightComponent&, IntensityInterpolationComponents& t) {
    if (!cubes::GameplayRunning() || !t.Done)
        return;
    t.Previous_Intensity = t.End_Intensity;
    std::swap(t.Starting_Intensity, t.End_Intensity);
    t.Duration = std::max(t.Duration, shiplighting::kMinFlashSeconds);
    t.Curr_Time = 0.0f;
    t.Done = false;
}
