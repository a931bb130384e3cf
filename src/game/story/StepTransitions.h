#pragma once

#include "components/tags/Tags.h"
#include "ecs/Archetype.h"
#include "ecs/World.h"

// When a step begins and ends. The master AI swaps step components on the
// objective holder (the entity with ObjectiveTag); the flush moves the holder
// and fires EntityMovedOut (the archetype left) and EntityMovedIn (the
// archetype entered). A step's start and end handlers act only on the moves
// that give or take its component: a move that keeps it (another component
// added to the holder mid-step) is no start and no end.
namespace story {

// The holder has just gained Step: the archetype entered has it, the one
// left (known while EntityMovedIn is delivered) did not.
template <class Step>
bool EnteredStep(const ecs::World& world, ecs::EntityId entity, const ecs::Archetype* entered) {
    if (entered == nullptr || !world.HasComponents<ObjectiveTag>(entity) || !entered->HasComponents<Step>())
        return false;
    const ecs::Archetype* left = world.entityMgr->movingFrom;
    return left == nullptr || !left->HasComponents<Step>();
}

// The holder has just lost Step: the archetype left has it, the one it is in
// now does not.
template <class Step>
bool LeftStep(const ecs::World& world, ecs::EntityId entity, const ecs::Archetype* left) {
    if (left == nullptr || !world.HasComponents<ObjectiveTag>(entity) || !left->HasComponents<Step>())
        return false;
    return !world.HasComponents<Step>(entity);
}

} // namespace story
