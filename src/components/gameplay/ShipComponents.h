#pragma once

#include "components/ComponentRecord.h"
#include "core/math/Color.h"
#include "core/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace ship_t {
enum ShipCondition : std::int32_t { STABLE = 0, CRITICAL = 1 };
} // namespace ship_t

// Ship values are tested for zero against the single-precision epsilon.
inline constexpr float kShipEpsilon = 1.1920929e-7f;

// The ship's hull, speed and journey progress.
struct ShipComponent {
    float health = 0.0f;
    float maxHealth = 0.0f;
    float constantDmg = 0.2f; // damage per second; at most epsilon repairs instead
    float speed = 0.0f;
    float progress = 0.0f;
    float bonusSpeed = 0.0f;
    ship_t::ShipCondition condition = ship_t::STABLE;
    bool isActive = true;
    std::int32_t fuelCells = 0; // fuel cells inserted and not yet spent

    // health / maxHealth, or 1 while maxHealth is (nearly) zero.
    float GetHealthRatio() const { return maxHealth <= kShipEpsilon ? 1.0f : health / maxHealth; }
};

// Progress values still to be reached by the ship; no file carries them.
struct CheckpointComponent {
    std::vector<float> checkpoints;
};

// A schedule of journey events placed along the ship's progress.
struct GameEventsComponent {
    enum GameEventType : std::int32_t { ASTEROID_FIELD = 0, BLACKOUT = 1 };

    struct GameEvent {
        GameEventType eventType = ASTEROID_FIELD;
        float eventIntensity = 0.0f;
        float startProgress = 0.0f;
        float endProgress = 0.0f;
    };

    std::vector<GameEvent> events;
    std::int32_t currentEvent = -1; // index of the event in progress, -1 for none
};

// A colour transition of one ship lamp; at rest it is done.
struct ColorInterpolationComponents {
    Color starting_clr{1.0f, 1.0f, 1.0f, 1.0f};
    Color end_clr{1.0f, 1.0f, 1.0f, 1.0f};
    Color previous_clr{1.0f, 1.0f, 1.0f, 1.0f};
    float Curr_Time = 0.0f;
    float Duration = 0.0f;
    bool Done = true;
};

// An intensity transition of one ship lamp; at rest it is done.
struct IntensityInterpolationComponents {
    float Starting_Intensity = 0.0f;
    float End_Intensity = 0.0f;
    float Previous_Intensity = 0.0f;
    float Curr_Time = 0.0f;
    float Duration = 0.0f;
    bool Done = true;
};

// A lamp's resting colour and intensity.
struct DefaultLightingComponent {
    Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    float defaultIntensity = 1.0f;
};

// An asteroid prop shown and hidden by the asteroid events.
struct AsteroidInfoComponent {
    Vector3 defaultPosition;
    bool active = false;
};

// Look limits (degrees) and sensitivities of a limited-control camera.
struct LimitControlComponent {
    float minDegreeLeftRight = 0.0f;
    float maxDegreeLeftRight = 180.0f;
    float minDegreeUpDown = 0.0f;
    float maxDegreeUpDown = 180.0f;
    float controllerSensitivity = 2.5f;
    float mouseSensitivity = 2.5f;
};

// Which kinds of resource cube a machine has produced.
struct TutorialComponent {
    bool obj1_water = false;
    bool obj2_soil = false;
    bool obj3_food = false;
    bool obj4_battery = false;
};

// Registers the ship condition enumeration (also done by the ship's own registration).
void RegisterReflection_ShipCondition();

VEL_COMPONENT(ShipComponent, ecs::ComponentKind::Data, 0xCAB932D92EE39894ull, "Ship Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(CheckpointComponent, ecs::ComponentKind::Data, 0x9DE1532D3345F7C8ull, "Ship Progress Checkpoint Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(GameEventsComponent, ecs::ComponentKind::Data, 0x3D937325786A8F05ull, "GameEventsComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(ColorInterpolationComponents, ecs::ComponentKind::Data, 0x9BC3A83A5EF87FE2ull, "Color Interpolation Components",
              components::InspectorForm::Reflected);
VEL_COMPONENT(IntensityInterpolationComponents, ecs::ComponentKind::Data, 0x2207B54C609BEF12ull, "Intensity Interpolation Components",
              components::InspectorForm::Own);
VEL_COMPONENT(DefaultLightingComponent, ecs::ComponentKind::Data, 0xAB2E7D9E504961FBull, "Default Lighting Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(AsteroidInfoComponent, ecs::ComponentKind::Data, 0x903DE984A1A94F67ull, "Asteroid Info Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(LimitControlComponent, ecs::ComponentKind::Data, 0x037AF52DDD8E046Eull, "Limit Control Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(TutorialComponent, ecs::ComponentKind::Data, 0x6C33B6687C2E0FB2ull, "TutorialComponent",
              components::InspectorForm::Reflected);
