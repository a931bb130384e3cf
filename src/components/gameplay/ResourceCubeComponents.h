#pragma once

#include "components/ComponentRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The entity id that names no entity.
inline constexpr std::uint64_t kNoCubeEntity = 2560;

// A resource cube the player carries between machines and receptacles.
struct ResourseCubeComponent {
    enum Cubetype : std::int32_t { Default = 0, Soil = 1, Water = 2, Battery = 3, Plant = 4, FuelCell = 5 };

    Cubetype Type = Default;
    float Value = 0.0f; // amount from 0 to 1: charge, growth or fuel
    bool IsPicked = false;
    bool Active = true;
};

// The text shown for a cube kind: "Fuel Cell" for FuelCell, the enumerator's
// name for the others, "Invalid" for any other value.
std::string CubetypeToString(std::int32_t type);

// A machine that consumes the cubes its inputs ask for and produces new ones.
struct ResCubeMachineComponent {
    // One requirement of the machine.
    struct MachineInput {
        ResourseCubeComponent::Cubetype cubeType = ResourseCubeComponent::Default;
        float value = 1.0f;
        bool deleteIfDepleted = false;
        bool _isFulfilled = false;
    };

    std::vector<MachineInput> inputs;
    ResourseCubeComponent::Cubetype outputCubeType = ResourseCubeComponent::Default;
    float outputCubeValue = 1.0f;
    std::int32_t outputCubeQuantity = 1;
    float runningTime = 1.0f;
    bool _isActive = true;
    bool _requirementsFulfilled = false;
    bool _isRunning = false;
    float _progress = 0.0f;
};

// Marks a child entity of a machine as a point where its products appear.
struct ResCubeMachineOutputComponent {};

// A socket that charges the battery cube it holds.
struct ChargeBatteryReceptacleComponent {
    std::uint64_t _cube = kNoCubeEntity;
    bool _releasing = false;
};

// A socket that holds one cube for a machine, a door or a fuel intake.
struct ResourceCubeReceptacleComponent {
    std::uint64_t _cube = kNoCubeEntity;
    bool _releasing = false;
};

VEL_COMPONENT(ResourseCubeComponent, ecs::ComponentKind::Data, 0x363375561AB0F75Dull, "ResourseCubeComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(ResCubeMachineComponent, ecs::ComponentKind::Data, 0xA54710679EAE7CFEull, "ResCubeMachineComponent",
              components::InspectorForm::Own);
VEL_COMPONENT(ResCubeMachineOutputComponent, ecs::ComponentKind::Data, 0xE592B3D81670217Dull, "ResCubeMachineOutputComponent",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ChargeBatteryReceptacleComponent, ecs::ComponentKind::Data, 0x181CB3AD681E199Bull, "ChargeBatteryReceptacleComponent",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ResourceCubeReceptacleComponent, ecs::ComponentKind::Data, 0x6BFBBB6B19EAA539ull, "ResourceCubeReceptacleComponent",
              components::InspectorForm::Reflected);
