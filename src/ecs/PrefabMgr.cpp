/*
 * Instantiates by mapping the template's archetype to one for instances, creating an entity there,
 * announcing it and then copying the template's row into it. The new id joins the template's list
 * in instances. Removal goes the other way: the PrefabInstance link gives a prefab key,
 * templatesByKey turns that into the template id, and the id finds the list.
 */
#include "ecs/PrefabMgr.h"

#include <algorithm>
#include <iostream>

#include "ecs/ArchetypeMgr.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/EntityMgr.h"
#include "ecs/EventMgr.h"

namespace ecs {

std::vector<TypeId> PrefabMgr::InstanceTypeIds(const Archetype& templateArchetype) const {
    std::vector<TypeId> types;
    types.reserve(templateArchetype.componentArray.pools.size() + 1);
    // Leaving out the Prefab kind keeps an instance from passing as a template in Instantiate.
    for (const ComponentPool& p : templateArchetype.componentArray.pools)
        if (p.record->kind != ComponentKind::Identity && p.record->kind != ComponentKind::Prefab)
            types.push_back(p.record->typeId);
    types.push_back(RecordOf<PrefabInstance>().typeId);
    return types;
}

Archetype* PrefabMgr::GetInstanceArchetype(const Archetype& templateArchetype) const {
    return archetypeMgr->GetOrCreateArchetypeByIds(InstanceTypeIds(templateArchetype), nullptr);
}

EntityId PrefabMgr::Instantiate(EntityId templateId) {
    auto list = instances.find(templateId);
    Entity* t = entityMgr->GetEntity(templateId);
    Prefab* prefab = nullptr;
    // A template needs both an entry in instances, even an empty one, and a Prefab component in
    // its current row.
    if (list != instances.end() && t != nullptr && t->archetype != nullptr)
        prefab = t->archetype->componentArray.Get<Prefab>(t->row);
    if (prefab == nullptr) {
        std::cerr << "ECS: entity " << templateId << " is not a prefab template; nothing instantiated" << std::endl;
        return kNoEntity;
    }
    Archetype* from = t->archetype;
    Archetype* to = GetInstanceArchetype(*from);
    Entity* e = to->CreateEntity();
    if (e == nullptr)
        return kNoEntity;
    const EntityId id = e->id;
    archetypeMgr->eventMgr->Emit<EntityCreated>(id);
    // Listeners may have made entities; rows of existing ones only change at a flush.
    to->componentArray.CopyRowFrom(from->componentArray, t->row, e->row);
    if (PrefabInstance* link = to->componentArray.Get<PrefabInstance>(e->row)) {
        // Fetched again because listeners have run since the first lookup.
        prefab = from->componentArray.Get<Prefab>(t->row);
        link->prefab_id = prefab->key;
        link->prefab_file = prefab->path.string();
    }
    // Looked up by id again, since a listener's insertion into the map could have invalidated
    // list.
    instances[templateId].push_back(id);
    return id;
}

void PrefabMgr::RemoveInstance(EntityId entity) {
    Entity* e = entityMgr->GetEntity(entity);
    if (e == nullptr || e->archetype == nullptr)
        return;
    const PrefabInstance* link = e->archetype->componentArray.Get<PrefabInstance>(e->row);
    if (link != nullptr)
        RemoveInstanceOf(entity, link->prefab_id);
}

void PrefabMgr::RemoveInstanceOf(EntityId entity, std::uint64_t prefabKey) {
    auto t = templatesByKey.find(prefabKey);
    if (t == templatesByKey.end())
        return;
    auto list = instances.find(t->second);
    if (list == instances.end())
        return;
    auto& ids = list->second;
    // std::remove shifts the kept ids forward in order and erase cuts the tail; an absent entity
    // changes nothing.
    ids.erase(std::remove(ids.begin(), ids.end(), entity), ids.end());
}

} // namespace ecs
