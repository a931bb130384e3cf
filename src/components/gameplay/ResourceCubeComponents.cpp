/*
 * Gives the resource cube types their names: display text for a cube kind, and the reflected names
 * by which the JSON reader and writer find each property. The registration block runs during
 * static initialisation, before main. Reflected property names serve as JSON keys and enumeration
 * names as JSON values, so renaming one makes files written earlier lose that value on reading.
 */
#include "components/gameplay/ResourceCubeComponents.h"

#include "components/Reflection.h"

// Takes a plain integer, so a number outside the enumeration can be passed and ends in the default
// branch: 5 gives "Fuel Cell", 6 gives "Invalid". The reflected name of 5 is "FuelCell", without
// the space, so this text does not convert back.
std::string CubetypeToString(std::int32_t type) {
    switch (type) {
    case ResourseCubeComponent::Default: return "Default";
    case ResourseCubeComponent::Soil: return "Soil";
    case ResourseCubeComponent::Water: return "Water";
    case ResourseCubeComponent::Battery: return "Battery";
    case ResourseCubeComponent::Plant: return "Plant";
    case ResourseCubeComponent::FuelCell: return "Fuel Cell";
    default: return "Invalid";
    }
}

// NoSerialize makes JsonWriter::WriteProperties skip a property. ReadObject does not test for it,
// so a file that names such a property still sets it. A field left out here, such as _isActive, is
// neither written nor read through reflection.
RTTR_REGISTRATION {
    using namespace rttr;
    using components::NoDraw;
    using components::NoSerialize;
    using Cube = ResourseCubeComponent;
    registration::enumeration<Cube::Cubetype>("Cubetype")(
        value("Default", Cube::Default), value("Soil", Cube::Soil), value("Water", Cube::Water),
        value("Battery", Cube::Battery), value("Plant", Cube::Plant), value("FuelCell", Cube::FuelCell));
    registration::class_<Cube>("ResourseCube")
        .property("Type", &Cube::Type)
        .property("Value", &Cube::Value)
        .property("Active", &Cube::Active)
        .property("IsPicked", &Cube::IsPicked)(NoSerialize(), NoDraw());

    using Machine = ResCubeMachineComponent;
    using Input = ResCubeMachineComponent::MachineInput;
    registration::class_<Input>("MachineInput")
        .property("cubeType", &Input::cubeType)
        .property("value", &Input::value)
        .property("deleteIfDepleted", &Input::deleteIfDepleted)
        .property("_isFulfilled", &Input::_isFulfilled)(NoSerialize());
    registration::class_<Machine>("ResCubeMachineComponent")
        .property("inputs", &Machine::inputs)
        .property("outputCubeType", &Machine::outputCubeType)
        .property("outputCubeValue", &Machine::outputCubeValue)
        .property("outputCubeQuantity", &Machine::outputCubeQuantity)
        .property("runningTime", &Machine::runningTime)
        .property("_isRunning", &Machine::_isRunning)(NoSerialize())
        .property("_progress", &Machine::_progress)(NoSerialize());

    registration::class_<ChargeBatteryReceptacleComponent>("ChargeBatteryReceptacleComponent")
        .property("_cube", &ChargeBatteryReceptacleComponent::_cube)
        .property("_releasing", &ChargeBatteryReceptacleComponent::_releasing);
    registration::class_<ResourceCubeReceptacleComponent>("ResourceCubeReceptacleComponent")
        .property("_cube", &ResourceCubeReceptacleComponent::_cube)
        .property("_releasing", &ResourceCubeReceptacleComponent::_releasing);
}
