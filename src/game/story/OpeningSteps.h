#pragma once

#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "ecs/System.h"

// The opening of the game scene. START_OF_LEG_1: the player lies locked
// while the ship AI speaks, wakes after a few seconds with a long camera
// shake, and the step ends at 30 s. AI_BRIEF: after 3.5 s the objective
// "Respond to K.E.S.T." appears and the cockpit switches come alive; from 7 s
// on the first switch turned on ends the step. Both wait while the game is
// not active and run on the scaled delta.

struct StartOfLeg1Update : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("StartOfLeg1Update"), "Start Of Leg1 Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(StartOfLeg1Component& step);
};

struct AiBriefUpdate : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("AiBriefUpdate"), "Ai Brief Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(AiBriefComponent& step);
};
