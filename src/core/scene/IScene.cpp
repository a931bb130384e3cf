/*
 * Empties the program's world between scenes: gathers the entities of non-prefab archetypes from
 * both archetype tables, then destroys them as one batch and flushes.
 */
#include "core/scene/IScene.h"

#include "ecs/World.h"

#include <vector>

namespace Tarnex {

void IScene::Unload() { UnloadSceneEntities(ecs::g_World); }

void UnloadSceneEntities(ecs::World& world) {
    if (world.archetypeMgr == nullptr)
        return;
    const ecs::Signature& prefabMask = world.componentMgr->prefabMask;
    // The ids are copied out before anything is destroyed, so the walk does not run over member
    // lists that the removals change.
    std::vector<ecs::EntityId> ids;
    auto collect = [&](const std::vector<std::shared_ptr<ecs::Archetype>>& table) {
        for (const auto& a : table)
            if (!a->signature.Intersects(prefabMask))
                ids.insert(ids.end(), a->entities.begin(), a->entities.end());
    };
    collect(world.archetypeMgr->archetypes);
    collect(world.archetypeMgr->kind3Archetypes);
    world.DestroyEntities(ids);
    world.Flush();
}

} // namespace Tarnex
