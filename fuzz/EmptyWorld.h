#pragma once

// The world of the scene and prefab reader fuzz targets: every component type
// registered, emptied of every entity and template before each input. It is
// made anew at first and whenever earlier inputs have left many archetypes
// (archetypes are never removed), so a world costs one start-up, not one per input.
#include "core/scene/IScene.h"
#include "ecs/World.h"
#include "registration/ComponentRegistration.h"

#include <vector>

inline ecs::World& EmptyWorld() {
    static ecs::World world;
    if (world.archetypeMgr == nullptr || world.archetypeMgr->archetypes.size() > 256) {
        world.Init();
        registration::RegisterAllComponents(*world.componentMgr);
        return world;
    }
    std::vector<ecs::EntityId> templates;
    for (const auto& [id, list] : world.prefabMgr->instances)
        templates.push_back(id);
    world.DestroyEntities(templates);
    Tarnex::UnloadSceneEntities(world);
    world.prefabMgr->instances.clear();
    world.prefabMgr->templatesByKey.clear();
    return world;
}
