/*
 * Sets the scene when a story step begins and tidies up when it ends. The start handlers react to
 * an entity moving into an archetype and the end handlers to one moving out; EnteredStep and
 * LeftStep filter out moves that do not concern the handler's step. What a start handler prepares
 * is picked up by the per-frame step updates, for example the cockpit switches it disables and
 * AiBriefUpdate later enables. Several handlers only print a line to the console.
 */
#include "game/story/StepHandlers.h"

#include "components/events/GameplayEvents.h"
#include "components/events/ShipEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "core/transform/TransformComponent.h"
#include "ecs/SystemMgr.h"
#include "game/story/StepTransitions.h"
#include "game/story/TutorialSteps.h"
#include "game/ui/UiQuery.h"

#include <iostream>
#include <vector>

namespace {

constexpr const char* kDestructionSound = "Resources\\Sounds\\Milestone3\\Destruction_Panned.wav";
constexpr const char* kGameplayMusic = "Resources\\Sounds\\Milestone3\\BGM_Gameplay.wav";

// std::endl flushes, so the line appears at once even if the program stops soon after.
void Line(const char* text) { std::cout << text << std::endl; }

} // namespace

// ---- start handlers ----

void StartOfLeg1ObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    // Without this filter the scene would be reset on moves that do not enter this step.
    if (!story::EnteredStep<StartOfLeg1Component>(*world, entity, archetype))
        return;
    Line("StartOfLeg1ObjectiveStart OBJECTIVE START");
    // The ids are collected first and the health events emitted after the walk, so nothing is
    // emitted while the query is running.
    std::vector<ecs::EntityId> ships;
    Tarnex::ForEachActive<ShipComponent>(*world, [&](ecs::EntityId id, ShipComponent&) { ships.push_back(id); });
    for (ecs::EntityId ship : ships)
        Emit<ShipSetHealthEvent>(ship, 50.0f);
    // The health display stays hidden until AiBriefUpdate turns it back on together with the first
    // objective.
    Tarnex::ForEachActive<GameplayUIDataComponent>(*world, [](ecs::EntityId, GameplayUIDataComponent& hud) {
        hud.showProgressBar = false;
        hud.showHealth = false;
    });
    int hidden = 0;
    Tarnex::ForEachActive<HiddenCubeTag, TransformComponent>(
        *world, [&](ecs::EntityId, HiddenCubeTag&, TransformComponent& t) {
            // The shift is relative: a cube at y = 2 ends up at -8, and entering the step again
            // would lower it by another 10. Dirty marks the transform as changed.
            t.Position.y -= 10.0f;
            t.Dirty = true;
            ++hidden;
        });
    std::cout << "Easter egg: hidden " << hidden << " cubes." << std::endl;
    // StartOfLeg1Update emits the matching wake-up event once its wakeUpTime has passed.
    Emit<PlayerAsleepEvent>();
    // Machines stay off through the opening; the start of the fuel cube step turns them on again.
    Emit<SetMachineActiveEvent>(false);
    Emit<Sound2D_FadeInOneShotSound>(std::filesystem::path(kDestructionSound), 1.0f);
}

void AiBriefObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    if (!story::EnteredStep<AiBriefComponent>(*world, entity, archetype))
        return;
    Line("AiBriefObjectiveStart OBJECTIVE START");
    // The switches are dead while the briefing starts and are enabled by AiBriefUpdate at
    // objectiveDelay. Clearing switchState as well keeps an earlier press from counting as
    // acceptance.
    Tarnex::ForEachActive<CockpitTag, SwitchComponent, TransformComponent>(
        *world, [](ecs::EntityId, CockpitTag&, SwitchComponent& s, TransformComponent&) {
            s.switchState = false;
            s.enabled = false;
        });
    Emit<NarrationTriggerEvent>(std::string("1.2-PromptPlayerToDoTasks"), true);
}

void CreateFuelCubeForHyperDriveObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    if (!story::EnteredStep<CreateFuelCubeForHyperDriveComponent>(*world, entity, archetype))
        return;
    Line("CreateFuelCubeForHyperDriveComponent OBJECTIVE START");
    // The progress flags are cleared on each entry, so a repeated tutorial does not begin with
    // parts already ticked off. The component is looked up on the entity that moved and the result
    // is checked before use.
    if (auto* step = GetComponent<CreateFuelCubeForHyperDriveComponent>(entity)) {
        step->foodEaten = false;
        step->batteryMade = false;
        step->fuelCellMade = false;
    }
    // A meal before the tutorial began does not count.
    if (auto* tutorial = GetSystem<CreateFuelCubeForHyperDriveUpdate>())
        tutorial->_foodBoostSeen = false;
    // Undoes the switch-off made at the start of the opening, so the machines can be used from
    // this step on.
    Emit<SetMachineActiveEvent>(true);
}

void FixPipe1ObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    if (story::EnteredStep<FixPipe1Component>(*world, entity, archetype))
        Line("FixPipe1ObjectiveStart OBJECTIVE START");
}

namespace {

// The later pipe steps start their timer afresh.
template <class Step>
void StartPipeStep(ecs::SystemBase& system, ecs::EntityId entity, ecs::Archetype* archetype, const char* line) {
    // Checked before the component is touched, so a move unrelated to this step leaves a running
    // timer alone.
    if (!story::EnteredStep<Step>(*system.world, entity, archetype))
        return;
    Line(line);
    // BreakWhenDue counts from this value, so a leftover time would shorten the wait before the
    // break.
    if (Step* step = system.GetComponent<Step>(entity))
        step->elapsed = 0.0f;
}

// Shared by the end handlers that have nothing to do beyond reporting; LeftStep decides whether
// the move really ended this step.
template <class Step>
void EndStep(const ecs::SystemBase& system, ecs::EntityId entity, ecs::Archetype* archetype, const char* line) {
    if (story::LeftStep<Step>(*system.world, entity, archetype))
        Line(line);
}

} // namespace

void FixPipe2ObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    StartPipeStep<FixPipe2Component>(*this, entity, archetype, "FixPipe2ObjectiveStart OBJECTIVE START");
}
void FixPipe3ObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    StartPipeStep<FixPipe3Component>(*this, entity, archetype, "FixPipe3ObjectiveStart OBJECTIVE START");
}
void FixPipe4ObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    StartPipeStep<FixPipe4Component>(*this, entity, archetype, "FixPipe4ObjectiveStart OBJECTIVE START");
}

// Entering this step changes no game state here; it is only reported.
void EndOfLeg1ObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    if (story::EnteredStep<EndOfLeg1Component>(*world, entity, archetype))
        Line("EndOfLeg1ObjectiveStart OBJECTIVE START");
}

// ---- end handlers ----

void StartOfLeg1ObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    EndStep<StartOfLeg1Component>(*this, entity, archetype, "StartOfLeg1ObjectiveEnd OBJECTIVE END");
}
void AiBriefObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    EndStep<AiBriefComponent>(*this, entity, archetype, "AiBriefObjectiveEnd OBJECTIVE END");
}
void CreateFuelCubeForHyperDriveObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    EndStep<CreateFuelCubeForHyperDriveComponent>(*this, entity, archetype,
                                                  "CreateFuelCubeForHyperDriveObjectiveEnd OBJECTIVE END");
}
void FixPipe1ObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    EndStep<FixPipe1Component>(*this, entity, archetype, "FixPipeObjectiveEnd OBJECTIVE END");
}
void FixPipe2ObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    EndStep<FixPipe2Component>(*this, entity, archetype, "FixPipe2ObjectiveEnd OBJECTIVE END");
}
void FixPipe3ObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    EndStep<FixPipe3Component>(*this, entity, archetype, "FixPipe3ObjectiveEnd OBJECTIVE END");
}
void FixPipe4ObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    // Written out instead of using EndStep, because the music below must depend on the same check;
    // otherwise other moves could start the loop again.
    if (!story::LeftStep<FixPipe4Component>(*world, entity, archetype))
        return;
    Line("FixPipe4ObjectiveEnd OBJECTIVE END");
    // The looping gameplay music starts here, when the last pipe step is left, and not at the
    // start of the scene.
    Emit<Sound2D_FadeInLoopSound>(std::filesystem::path(kGameplayMusic), kGameplayMusicSoundType, 6.0f);
}
void EndOfLeg1ObjectiveEnd::OnEntityMovedOut(ecs::EntityId entity, ecs::Archetype* archetype) {
    EndStep<EndOfLeg1Component>(*this, entity, archetype, "EndOfLeg1ObjectiveEnd OBJECTIVE END");
}
