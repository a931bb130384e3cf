/*
 * Turns three story signals into a change of step. The end and interruption handlers first move
 * the player's ObjectiveComponent on, which takes effect at once; then the new and old objectives
 * go to QueueStepChange, which queues the matching component swap on the objective holders. The
 * player's record and the step components are thus kept apart, and it is the record that the next
 * signal is checked against.
 */
#include "game/story/MasterAI.h"

#include "components/gameplay/PlayerComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "game/ui/UiQuery.h"

#include <iostream>
#include <vector>

namespace story {

void QueueStepChange(ecs::World& world, Objectives::obj_t add, Objectives::obj_t remove) {
    std::vector<ecs::TypeId> adds, removes;
    // An id of 0 means the objective has no step component; it goes in neither list, and with both
    // lists empty nothing is queued.
    if (const ecs::TypeId id = Objectives::GetObjectiveComponentId(add); id != 0)
        adds.push_back(id);
    if (const ecs::TypeId id = Objectives::GetObjectiveComponentId(remove); id != 0)
        removes.push_back(id);
    if (adds.empty() && removes.empty())
        return;
    std::vector<ecs::EntityId> holders;
    Tarnex::ForEachActive<ObjectiveTag>(world, [&](ecs::EntityId id, ObjectiveTag&) { holders.push_back(id); });
    for (ecs::EntityId id : holders)
        world.QueueComponentChanges(id, adds, removes);
}

} // namespace story

void MasterAIObjectiveEnd::OnSignalObjectiveEnd(Objectives::obj_t ended) {
    bool matched = false;
    Objectives::obj_t next = Objectives::NONE;
    // With no match `next` stays NONE, so the ended step is removed and none is added; this covers
    // an end signal that arrives after an interruption. If several players match, the successor of
    // the last one visited goes to the holders.
    Tarnex::ForEachActive<PlayerComponent, ObjectiveComponent>(
        *world, [&](ecs::EntityId, PlayerComponent&, ObjectiveComponent& objective) {
            if (objective.currentObjective != ended)
                return;
            matched = true;
            next = objective.EndObjective(ended);
        });
    if (!matched) {
        // A step that ends while no player runs it: say so when a holder
        // still carries that step (it is taken off all the same).
        const ecs::TypeId step = Objectives::GetObjectiveComponentId(ended);
        bool carried = false;
        Tarnex::ForEachActive<ObjectiveTag>(*world, [&](ecs::EntityId id, ObjectiveTag&) {
            const ecs::Entity* e = world->entityMgr->GetEntity(id);
            carried = carried || (step != 0 && e->archetype->componentArray.FindPool(step) != nullptr);
        });
        if (carried)
            std::cout << "Master AI: objective " << static_cast<int>(ended)
                      << " ended, but no player has it as the current objective; its step is removed and none "
                         "follows"
                      << std::endl;
    }
    story::QueueStepChange(*world, next, ended);
}

void MasterAIObjectiveStart::OnSignalObjectiveStart() {
    Objectives::obj_t current = Objectives::NONE;
    Tarnex::ForEachActive<PlayerComponent, ObjectiveComponent>(
        *world, [&](ecs::EntityId, PlayerComponent&, ObjectiveComponent& objective) {
            current = objective.currentObjective;
        });
    story::QueueStepChange(*world, current, Objectives::NONE);
}

void MasterAIInterruption::OnSignalInterruption(Objectives::obj_t target) {
    bool alreadyRunning = false;
    Objectives::obj_t old = Objectives::NONE;
    Tarnex::ForEachActive<PlayerComponent, ObjectiveComponent>(
        *world, [&](ecs::EntityId, PlayerComponent&, ObjectiveComponent& objective) {
            // A repeated signal stops here, so the running target does not land in
            // completedObjectives and its step is not queued again.
            if (objective.currentObjective == target) {
                alreadyRunning = true;
                return;
            }
            // Saved before currentObjective is overwritten, as the queue call below needs it to
            // remove the old step.
            old = objective.currentObjective;
            objective.RemoveObjective(old);
            objective.completedObjectives.push_back(old);
            objective.currentObjective = target;
        });
    if (alreadyRunning)
        return;
    story::QueueStepChange(*world, target, old);
}
