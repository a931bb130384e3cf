#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ecs/ComponentTypeRecord.h"
#include "ecs/Types.h"

namespace ecs {

class Archetype;
class ArchetypeMgr;
class ComponentMgr;
class EntityMgr;

// Turns prefab templates (global entities with a Prefab component) into
// instances and keeps each template's list of live instances.
class PrefabMgr {
public:
    PrefabMgr() = default;
    PrefabMgr(const PrefabMgr&) = delete;
    PrefabMgr& operator=(const PrefabMgr&) = delete;

    // A new local entity in the instance archetype of the template, with a
    // copy of the template's components and a PrefabInstance naming it;
    // EntityCreated fires before the copy. An id that is not a registered
    // template, or an instance archetype that is full, gives kNoEntity with a
    // console line and changes nothing.
    EntityId Instantiate(EntityId templateId);
    // Erases every occurrence of the entity from its template's instance list.
    void RemoveInstance(EntityId entity);
    // The same for an entity that no longer carries its PrefabInstance: the
    // template is the one of the given prefab key.
    void RemoveInstanceOf(EntityId entity, std::uint64_t prefabKey);

    // The instance archetype of a template archetype: its types in column
    // order without the Prefab and Identity kinds, plus PrefabInstance.
    std::vector<TypeId> InstanceTypeIds(const Archetype& templateArchetype) const;
    Archetype* GetInstanceArchetype(const Archetype& templateArchetype) const;

    EntityMgr* entityMgr = nullptr;
    ArchetypeMgr* archetypeMgr = nullptr;
    ComponentMgr* componentMgr = nullptr;
    Archetype* errorArchetype = nullptr;   // (PrefabError, EntityC), "Prefab Error Archetype"
    std::unordered_map<EntityId, std::vector<EntityId>> instances;   // template -> live instances
    std::unordered_map<std::uint64_t, EntityId> templatesByKey;      // prefab key -> template
};

} // namespace ecs
