#pragma once

#include "components/events/GameplayEvents.h"
#include "components/gameplay/RepairComponents.h"
#include "core/BusEvents.h"
#include "core/BusSubscription.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

struct MeshComponent;

// Burst pipes and broken machines. The level script orders a pipe to burst
// (the nearest to the player, the furthest or a random one); the break order
// and every repair tick travel as a FixableObjUpdateStateEvent on the bus. A
// burst pipe shows its broken look, hisses, counts on the HUD and drains the
// ship until it is repaired.

namespace fixables {
inline constexpr const char* kBurstSound = "Resources\\Sounds\\Milestone3\\Pipes\\PipeBurstOneShot.wav";
inline constexpr const char* kRepairStrokeSound = "Resources\\Sounds\\Milestone3\\Pipes\\FixPipe.wav";
inline constexpr const char* kBrokenMachineSound = "Resources\\Sounds\\Milestone3\\BrokenMachinePlaceholder.wav";
inline constexpr float kStrokeSeconds = 0.15f;
// The hiss is heard at least this far.
inline constexpr float kMinHissDistance = 0.01f;

// Loads the model and the material (each when not loaded yet) from the
// compiled files recorded for their ids; an id without a record loads nothing.
void MakeLookResident(const QEL::_GUID& model, const QEL::_GUID& material);
} // namespace fixables

// Break searches: the candidate (not broken, and not just broken) nearest to
// or furthest from the player; on equal distances the earlier pipe stays.
ECS_EVENT_HANDLER_SYSTEM(BreakClosestPipeSystem, "Break Fixable Objs System", BreakClosestPipeEvent);

ECS_EVENT_HANDLER_SYSTEM(BreakFurthestPipeSystem, "Break Fixable Objs System", BreakFurthestPipeEvent);

// Breaks one candidate pipe drawn at random.
ECS_EVENT_HANDLER_SYSTEM(BreakFixableObjsSystem, "Break Fixable Objs System", BreakFixableObjsEvent);

// Applies break orders and repair ticks (from the bus) and, every frame the
// game is active, drains each ship by every burst pipe.
struct FixableObjUpdateStateSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FixableObjUpdateStateSystem"),
                      "FixableObjUpdateStateSystem");

    void Update();
    void OnFixableObjUpdateStateEvent(FixableObjUpdateStateEvent& event);

private:
    void Break(ecs::EntityId id, FixableObjComponent& pipe, MeshComponent& mesh);
    void RepairTick(ecs::EntityId id, FixableObjComponent& pipe, MeshComponent& mesh);
    Event::BusSubscription<&FixableObjUpdateStateSystem::OnFixableObjUpdateStateEvent> m_BusSubscription{this};
};

// Shows or hides the repair tool.
ECS_EVENT_HANDLER_SYSTEM(FixObjUpdateAnimationSystem, "Fix Obj Animation System", FixObjUpdateAnimationEvent,
                         bool active);

// Swings the repair tool in strokes of 0.15 s, with a clink at the end of
// each forward stroke.
struct FixObjAnimationSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FixObjAnimationSystem"), "FixObjAnimationSystem");
    void Update();
};

ECS_EVENT_HANDLER_SYSTEM(BreakMachineSystem, "Break Machine System", BreakMachineEvent,
                         FixableMachineComponent::MachineName machine);

ECS_EVENT_HANDLER_SYSTEM(FixMachineSystem, "Fix Machine System", FixMachineMinigameCompleteEvent,
                         FixableMachineComponent::MachineName machine);
