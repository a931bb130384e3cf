#pragma once

#include "components/events/GameplayEvents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "core/BusEvents.h"
#include "core/BusSubscription.h"
#include "game/story/StepSystems.h"

// The cube tutorial (CREATE_FUEL_CUBE_FOR_HYPER_DRIVE) and the end of leg 1.
//
// The tutorial walks the player through the resource chain in stages: Soil
// from the processor, food from the UV farm, eating, Battery from the ion
// converter, a choice whether to head home, a Fuel Cell from the generator,
// its insertion in the engine room and the return to the cockpit. A timed
// stage runs its entry once, waits its seconds and runs its exit; a waiting
// stage acts on the first frame its condition holds. Standing still through
// the choice window ends the run (GAME_OVER at 50 s). Nothing moves while
// the game is not active. With the developer test keys on, key 4 skips a
// stage and Left Shift with 4 ends the tutorial.

// A food boost arrived since the tutorial last started; its start handler
// clears it, so the tutorial waits for a meal of its own.
struct TutorialRun {
    bool _foodBoostSeen = false;
};

struct CreateFuelCubeForHyperDriveUpdate : ecs::SystemBase, ecs::RunState<TutorialRun> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("CreateFuelCubeForHyperDriveUpdate"),
                      "Create Fuel Cube For Hyper Drive Update");
    using Required = ecs::ComponentList<ObjectiveTag>;

    void UpdateEntity(CreateFuelCubeForHyperDriveComponent& step);
    // Notes a food boost (the player ate a food cube).
    void OnStaminaEvent(Tarnex::StaminaEvent& event);

private:
    // OnStaminaEvent on the program's bus for as long as this system lives.
    Event::BusSubscription<&CreateFuelCubeForHyperDriveUpdate::OnStaminaEvent> m_BusSubscription{this};

    // Stage 6: the question whether to head home, answered by walking.
    void ChoiceWindow(CreateFuelCubeForHyperDriveComponent& step, float dt);
    void HideObjective();
};

// The machines' products: Soil, Battery and Fuel Cell set the tutorial's
// production flags, whether or not the game is active.
struct CreateFuelCubeEventHandler : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("CreateFuelCubeEventHandler"),
                      "CreateFuelCubeEventHandler");
    using Trigger = ResCubeMachineSpawnEvent;
    void OnResCubeMachineSpawnEvent(ResourseCubeComponent::Cubetype type, float value);
    static constexpr auto Handler = &CreateFuelCubeEventHandler::OnResCubeMachineSpawnEvent;
};

// END_OF_LEG_1 ends on its first active frame; leg 2 follows.
VEL_STEP_UPDATE(EndOfLeg1Update, "End Of Leg1 Update", EndOfLeg1Component);
