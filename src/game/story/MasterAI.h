#pragma once

#include "components/events/StoryEvents.h"
#include "components/story/Objectives.h"
#include "ecs/System.h"

// The master AI moves the level script from one objective to the next. Each
// handler first updates the player's ObjectiveComponent, then queues on every
// objective holder (ObjectiveTag) the removal of the old step component and
// the addition of the new one. The flush at the end of the running system's
// turn applies the change; the move it causes runs the step's end and start
// handlers. Queued changes of one turn add up: an objective end and an
// interruption in the same turn leave the holder with the interruption's step
// alone (a removal wins over an addition of the same type).

struct MasterAIObjectiveEnd : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("MasterAIObjectiveEnd"),
                      "Master AI: Objective Start Handler");
    using Trigger = SignalObjectiveEnd;
    // `ended` finished: every player running it takes up its next objective.
    void OnSignalObjectiveEnd(Objectives::obj_t ended);
    static constexpr auto Handler = &MasterAIObjectiveEnd::OnSignalObjectiveEnd;
};

struct MasterAIObjectiveStart : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("MasterAIObjectiveStart"),
                      "Master AI: Objective Start Handler");
    using Trigger = SignalObjectiveStart;
    // Installs the step of the player's current objective (the scene's first update).
    void OnSignalObjectiveStart();
    static constexpr auto Handler = &MasterAIObjectiveStart::OnSignalObjectiveStart;
};

struct MasterAIInterruption : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("MasterAIInterruption"),
                      "Master AI: Interruption Handler");
    using Trigger = SignalInterruption;
    // Jumps to `target` from whatever runs (game over, game completed).
    void OnSignalInterruption(Objectives::obj_t target);
    static constexpr auto Handler = &MasterAIInterruption::OnSignalInterruption;
};

namespace story {

// Queues on every live objective holder: add the step of `add`, remove the
// step of `remove` (NONE names no step and is left out of the lists).
void QueueStepChange(ecs::World& world, Objectives::obj_t add, Objectives::obj_t remove);

} // namespace story
