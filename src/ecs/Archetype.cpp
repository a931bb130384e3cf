#include "ecs/Archetype.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <iostream>
#include <utility>

#include "ecs/EntityMgr.h"
#include "ecs/EventMgr.h"

namespace ecs {

void Archetype::InitColumns(ComponentMgr& mgr, const Signature& s, std::uint64_t sum,
                            const std::vector<TypeId>& typeIds, const char* archetypeName) {
    signature = s;
    id = sum;
    componentArray.InitFromTypeIds(mgr, typeIds);
    if (archetypeName != nullptr)
        name = archetypeName;
}

void Archetype::InitFromTypeIds(ComponentMgr& mgr, const std::vector<TypeId>& typeIds, const char* archetypeName) {
    Signature s;
    s.Set(RecordOf<EntityC>().index);
    std::uint64_t sum = 0;
    std::vector<TypeId> known;
    known.reserve(typeIds.size());
    for (TypeId t : typeIds) {
        const ComponentTypeRecord* r = mgr.FindRecord(t);
        if (r == nullptr) {
            std::cerr << "ECS: component type id " << t << " is not registered; left out of the archetype"
                      << std::endl;
            continue;
        }
        s.Set(r->index);
        sum += t;
        known.push_back(t);
    }
    InitColumns(mgr, s, sum, known, archetypeName);
}

ActiveFlag& ActiveFlag::operator=(bool on) {
    on_ = on;
    static_assert(std::is_standard_layout_v<Entity>);
    const Entity& owner =
        *reinterpret_cast<const Entity*>(reinterpret_cast<const char*>(this) - offsetof(Entity, active));
    if (owner.archetype != nullptr)
        owner.archetype->componentArray.SetRowActive(owner.row, on);
    return *this;
}

bool Archetype::RefuseWhenFull(const char* what) const {
    if (!IsFull())
        return false;
    std::cerr << "ECS: archetype \"" << name << "\" is full (" << kArchetypeRows << " entities); " << what
              << std::endl;
    return true;
}

Entity* Archetype::Place(Entity* e) {
    if (e == nullptr)
        return nullptr;
    e->archetype = this;
    entities.push_back(e->id);
    componentArray.AddEntity(*e);
    ++count;
    return e;
}

Entity* Archetype::CreateEntity() {
    if (RefuseWhenFull("no entity created"))
        return nullptr;
    return Place(entityMgr->CreateEntity());
}

Entity* Archetype::CreateEntityWithId(EntityId entityId) {
    if (RefuseWhenFull("entity not claimed"))
        return nullptr;
    return Place(entityMgr->CreateEntityWithId(entityId));
}

Entity* Archetype::CreateGlobalEntityWithId(EntityId entityId) {
    if (RefuseWhenFull("entity not claimed"))
        return nullptr;
    return Place(entityMgr->CreateGlobalEntityWithId(entityId));
}

void Archetype::EmitCreated(EntityId entityId) {
    if (eventMgr != nullptr)
        eventMgr->Emit<EntityCreated>(entityId);
}

bool Archetype::MoveEntityIn(EntityId entityId) {
    Entity* e = entityMgr->GetEntity(entityId);
    if (e == nullptr || e->archetype == nullptr || e->archetype == this)
        return false;
    if (RefuseWhenFull("entity not moved"))
        return false;
    Archetype* from = e->archetype;
    const std::uint64_t oldRow = e->row;
    e->archetype = this;
    entities.push_back(entityId);
    componentArray.AddEntity(*e);
    ++count;
    const std::uint64_t newRow = e->row;
    for (ComponentPool& p : componentArray.pools) {
        if (p.record->index == RecordOf<EntityC>().index)
            continue; // the new row already holds the id
        const ComponentPool* src = from->componentArray.PoolOfBit(p.record->index);
        if (src != nullptr && src->record == p.record)
            p.MoveElement(newRow, *src, oldRow);
    }
    from->RemoveEntity(entityId, oldRow);
    if (eventMgr != nullptr)
        eventMgr->Emit<EntityMovedIn>(entityId, this);
    return true;
}

void Archetype::RemoveEntitySilently(EntityId entityId, std::uint64_t row) {
    if (entities.empty())
        return;
    auto it = std::find(entities.begin(), entities.end(), entityId);
    if (it == entities.end())
        return;
    componentArray.RemoveRow(*entityMgr, entityId, row);
    entities.erase(it);
    --count;
}

bool Archetype::RemoveRowOfDestroyed(EntityId entityId, std::uint64_t row) {
    componentArray.RemoveRow(*entityMgr, entityId, row);
    --count;
    return !std::exchange(entitiesStale_, true);
}

void Archetype::ForgetFreedEntities() {
    const std::vector<Entity>& records = entityMgr->entities;
    std::erase_if(entities, [&](EntityId member) { return records[member].archetype != this; });
    entitiesStale_ = false;
}

void Archetype::RemoveEntity(EntityId entityId, std::uint64_t row) {
    if (entities.empty())
        return;
    const std::size_t before = entities.size();
    RemoveEntitySilently(entityId, row);
    if (entities.size() != before && eventMgr != nullptr)
        eventMgr->Emit<EntityMovedOut>(entityId, this);
}

} // namespace ecs
