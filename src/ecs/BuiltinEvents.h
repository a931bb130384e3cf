/*
 * Declares the entity events, each with its payload types in the base and a record holding a
 * hashed name and a label. Move events also carry an archetype pointer, for which the forward
 * declaration is enough.
 */
#pragma once

#include "ecs/EcsEvent.h"
#include "ecs/Types.h"

namespace ecs {

class Archetype;

struct EntityCreated : EcsEvent<EntityId> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityCreated"), "Entity Created Event");
};
struct EntityDestroyed : EcsEvent<EntityId> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityDestroyed"), "Entity Destroyed Event");
};
// Registered, never emitted.
struct EntityCopied : EcsEvent<EntityId, EntityId> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityCopied"), "Entity Copied Event");
};
struct EntityMovedIn : EcsEvent<EntityId, Archetype*> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityMovedIn"), "Entity Move In Event");
};
struct EntityMovedOut : EcsEvent<EntityId, Archetype*> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityMovedOut"), "Entity Move Out Event");
};
struct EntityComponentAdded : EcsEvent<EntityId> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityComponentAdded"), "Entity Component Added Event");
};
struct EntityComponentRemoved : EcsEvent<EntityId> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityComponentRemoved"), "Entity Component Removed Event");
};
// ApplyChangesOf emits this last, after the added and removed events, and once per entity that
// moved, however many types its lists name.
struct EntityComponentChanged : EcsEvent<EntityId> {
    ECS_EVENT_RECORD(HashTypeName("ecs::EntityComponentChanged"), "Entity Component Changed Event");
};

} // namespace ecs
