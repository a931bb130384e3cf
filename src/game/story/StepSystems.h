#pragma once

#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "ecs/BuiltinEvents.h"
#include "ecs/System.h"

// The two shapes every level-script system takes.
//
// A step handler runs once when the objective holder gains or loses its step
// component: EVENT is EntityMovedIn for a start handler, EntityMovedOut for
// an end handler (see StepTransitions.h for which moves count).
//
// A step update runs every frame over the objective holder (the entity with
// ObjectiveTag) while it carries STEP.
#define VEL_STEP_HANDLER(NAME, DISPLAY, EVENT)                                                            \
    struct NAME : ecs::SystemBase {                                                                        \
        ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName(#NAME), DISPLAY);               \
        using Trigger = ecs::EVENT;                                                                        \
        void On##EVENT(ecs::EntityId entity, ecs::Archetype* archetype);                                   \
        static constexpr auto Handler = &NAME::On##EVENT;                                                  \
    }

#define VEL_STEP_UPDATE(NAME, DISPLAY, STEP)                                                              \
    struct NAME : ecs::SystemBase {                                                                        \
        ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName(#NAME), DISPLAY);                   \
        using Required = ecs::ComponentList<ObjectiveTag>;                                                 \
        void UpdateEntity(STEP& step);                                                                     \
    }
