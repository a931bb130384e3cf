#pragma once

#include "components/events/GameplayEvents.h"
#include "ecs/System.h"

#include <vector>

struct ChildrenComponent;
struct CubeOutputLight;
struct ResCubeMachineComponent;
struct TransformComponent;

namespace cubes {

inline constexpr const char* kUsingGeneratorSound = "Resources\\Sounds\\Milestone3\\Machines\\UsingGenerator.wav";
inline constexpr const char* kMachineDoneSound = "Resources\\Sounds\\Milestone3\\MachineDone.wav";
inline constexpr const char* kCubePrefab = "Resources\\Prefabs\\cube_plant.prefab";

// How a machine makes a new cube entity: the cube prefab's instance by
// default; tests put in their own. kNoEntity when none could be made.
using CubeMaker = ecs::EntityId (*)(ecs::World& world);
void SetCubeMaker(CubeMaker maker);
ecs::EntityId MakeCube(ecs::World& world);

// Switches an output indicator's children on or off (lamps, lit material).
void SwitchOutputLight(ecs::World& world, CubeOutputLight& light, const ChildrenComponent& children, bool on);

// The cubes seated in a machine's receptacles that serve its inputs: entry i
// is the cube given to input i, kNoEntity when none fits. Each input gets a
// cube of its own.
std::vector<ecs::EntityId> AssignInputs(ecs::World& world, const ResCubeMachineComponent& machine,
                                        const ChildrenComponent& children);

} // namespace cubes

// Runs the cube machines: a machine whose inputs are seated and that was
// started runs for its running time, then uses up its inputs and puts its
// product cubes at its outputs.
struct ResCubeMachineSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("ResCubeMachineSystem"), "ResCubeMachineSystem");

    void Update();

private:
    void Complete(ResCubeMachineComponent& machine, const ChildrenComponent& children,
                  const std::vector<ecs::EntityId>& assigned);
};

// Switches every machine on or off.
ECS_EVENT_HANDLER_SYSTEM(SetMachineActiveSystem, "Set Machine Active System", SetMachineActiveEvent, bool active);

// Names each produced cube on the console and marks the tutorial's flag of
// its kind.
ECS_EVENT_HANDLER_SYSTEM(ResCubeMachineSpawnSystem, "ResCube Machine Spawn System", ResCubeMachineSpawnEvent,
                         ResourseCubeComponent::Cubetype type, float value);

// An output indicator blinks (0.7 s lit, 1 s dark) while a cube of the kind
// produced there still lies within 1 of it, and goes dark once it is taken.
struct CubeOutputLightSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("CubeOutputLightSystem"),
                      "Cube Output Light System");
    static constexpr float kLitSeconds = 0.7f;
    static constexpr float kDarkSeconds = 1.0f;

    void Update();
};
