#pragma once

#include "ecs/BuiltinEvents.h"
#include "ecs/System.h"

// Loads what a new entity's components name, so that drawing and playing find
// it by id later: the model and material of a mesh, the sound of a sound
// component's id, the texture of a sprite, the font of a text and the three
// textures of a slider. Every load of something already loaded raises its
// reference count; the components are not changed.
struct ResourceMgr_EntityCreated : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("ResourceMgr_EntityCreated"),
                      "Resource Mgr Entity Created");
    using Trigger = ecs::EntityCreated;

    void OnEntityCreated(ecs::EntityId entity);
    static constexpr auto Handler = &ResourceMgr_EntityCreated::OnEntityCreated;
};
