#pragma once

#include "components/story/Objectives.h"
#include "ecs/EcsEvent.h"
#include "ecs/Types.h"

#include <string>

// Level-script events: narration, the objective panel and the objective signals.
// Each event carries its payload in the order of its template arguments.

// Payload: narration id (string: a member name of the narration script); interrupt the narration in progress
// (bool)
struct NarrationTriggerEvent : ecs::EcsEvent<std::string, bool> {
    ECS_EVENT_RECORD(ecs::HashTypeName("NarrationTriggerEvent"), "NarrationTriggerEvent");
};
// Payload: objective title (string; empty hides the objective panel); objective text (string)
struct UpdateObjectiveEvent : ecs::EcsEvent<std::string, std::string> {
    ECS_EVENT_RECORD(ecs::HashTypeName("UpdateObjectiveEvent"), "Update Objective Event");
};
struct SignalObjectiveStart : ecs::EcsEvent<> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SignalObjectiveStart"), "Signal Objective Start");
};
// Payload: the objective that has ended (Objectives::obj_t; the ending step's own objective)
struct SignalObjectiveEnd : ecs::EcsEvent<Objectives::obj_t> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SignalObjectiveEnd"), "Signal Objective End");
};
// Payload: the objective to jump to (Objectives::obj_t)
struct SignalInterruption : ecs::EcsEvent<Objectives::obj_t> {
    ECS_EVENT_RECORD(ecs::HashTypeName("SignalInterruption"), "Signal Interruption");
};
