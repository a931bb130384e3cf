#pragma once

#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "ecs/System.h"

// The repair tutorial: the pipe nearest the player bursts, then the one
// furthest away, then two random fixable objects; each step waits for the
// HUD's count of broken objects to reach 0 (pipe 3 goes on at once). Nothing
// moves while the game is not active. With the developer test keys on, keys
// 1 to 4 repair everything broken during their step.

struct FixPipe1Update : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FixPipe1Update"), "Fix Pipe 1 Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(FixPipe1Component& step);
};
struct FixPipe2Update : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FixPipe2Update"), "Fix Pipe 2 Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(FixPipe2Component& step);
};
struct FixPipe3Update : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FixPipe3Update"), "Fix Pipe 3 Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(FixPipe3Component& step);
};
struct FixPipe4Update : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("FixPipe4Update"), "Fix Pipe 4 Update");
    using Required = ecs::ComponentList<ObjectiveTag>;
    void UpdateEntity(FixPipe4Component& step);
};
