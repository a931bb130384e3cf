#include "ecs/World.h"

#include <algorithm>
#include <utility>
#include <iostream>

#include "ecs/BuiltinComponents.h"
#include "ecs/SystemMgr.h"

namespace ecs {

constinit World g_World;

World::~World() { Release(); }

void World::Release() {
    // Systems go first: they may still look at the other managers as they go.
    systemMgr.reset();
    eventMgr.reset();
    prefabMgr.reset();
    archetypeMgr.reset();
    componentMgr.reset();
    entityMgr.reset();
}

void World::Init() {
    Release();
    pendingDestroy.clear();
    pendingComponentChanges.clear();

    entityMgr = std::make_shared<EntityMgr>();
    componentMgr = std::make_shared<ComponentMgr>();
    systemMgr = std::make_shared<SystemMgr>();
    archetypeMgr = std::make_shared<ArchetypeMgr>();
    prefabMgr = std::make_shared<PrefabMgr>();
    eventMgr = std::make_shared<EventMgr>();

    componentMgr->RegisterComponent<EntityC>();
    componentMgr->RegisterComponent<GlobalTag>();

    systemMgr->archetypeMgr = archetypeMgr.get();
    systemMgr->world = this;
    archetypeMgr->entityMgr = entityMgr.get();
    archetypeMgr->componentMgr = componentMgr.get();
    archetypeMgr->eventMgr = eventMgr.get();
    prefabMgr->entityMgr = entityMgr.get();
    prefabMgr->archetypeMgr = archetypeMgr.get();
    prefabMgr->componentMgr = componentMgr.get();

    componentMgr->RegisterComponent<Prefab>();
    componentMgr->RegisterComponent<PrefabInstance>();
    componentMgr->RegisterComponent<PrefabError>();

    prefabMgr->errorArchetype = archetypeMgr->GetOrCreateArchetype<PrefabError>("Prefab Error Archetype");

    eventMgr->RegisterBuiltinEvents();
}

void World::RefuseChanges(EntityId entity) {
    std::cerr << "ECS: component changes for entity id " << entity << " refused: no such entity" << std::endl;
}

void World::DestroyEntity(EntityId entity) {
    if (entity >= kEntityCount)
        return;
    Entity& e = entityMgr->entities[entity];
    if (!e.active)
        return;
    // The manager's own record: its flag and the row's copy are cleared
    // together, with no check for a copy of the record.
    e.active.SetOwnFlag(false);
    Archetype* a = e.archetype;
    if (a != nullptr)
        a->componentArray.SetRowActive(e.row, false);
    // Most destructions have no listener to call, no prefab link to undo and
    // room in the queue: those end here, without a call.
    const EntityDestroyed* channel = eventMgr->GetChannel<EntityDestroyed>();
    if (channel != nullptr && channel->listeners.empty() && (a == nullptr || !a->HasComponents<PrefabInstance>()) &&
        pendingDestroy.size() != pendingDestroy.capacity()) {
        pendingDestroy.push_back(entity);
        return;
    }
    FinishDestroy(entity);
}

void World::FinishDestroy(EntityId entity) {
    eventMgr->Emit<EntityDestroyed>(entity);
    const Entity& e = entityMgr->entities[entity];
    if (e.archetype != nullptr && e.archetype->HasComponents<PrefabInstance>())
        prefabMgr->RemoveInstance(entity);
    pendingDestroy.push_back(entity);
}

void World::DestroyEntities(const std::vector<EntityId>& ids) {
    for (EntityId id : ids)
        DestroyEntity(id);
}

void World::ApplyPendingComponentChanges() {
    if (pendingComponentChanges.empty())
        return;
    const TypeId instanceType = RecordOf<PrefabInstance>().typeId;
    // Where the prefab-instance bit sits in a signature (no bit when the type
    // is not registered).
    const std::uint64_t instanceBit = RecordOf<PrefabInstance>().index;
    const std::size_t instanceWord = instanceBit < kSignatureBits ? instanceBit / 64 : 0;
    const std::uint64_t instanceMask = instanceBit < kSignatureBits ? std::uint64_t{1} << (instanceBit % 64) : 0;
    for (int pass = 0; !pendingComponentChanges.empty(); ++pass) {
        if (pass == kMaxChangePasses) {
            std::cerr << "ECS: component changes are still being queued after " << kMaxChangePasses
                      << " passes of one flush; " << pendingComponentChanges.size()
                      << " entities wait for the next flush" << std::endl;
            return;
        }
        // Apply a batch taken out of the map, so that listeners can queue new
        // changes (for the next pass) while it is applied. The entries' lists
        // are cleared when the map hands them out again.
        std::vector<PendingComponentChange> batch;
        batch.swap(spareChanges_);
        std::size_t count = 0;
        pendingComponentChanges.TakeAll(batch, count);
        for (PendingComponentChange *at = batch.data(), *end = at + count; at != end; ++at) {
            PendingComponentChange& change = *at;
            const EntityId id = change.entity;
            Entity* e = entityMgr->GetEntity(id);
            if (e == nullptr || e->archetype == nullptr)
                continue; // the id is free: nothing to change
            Archetype* before = e->archetype;
            if ((before->signature.words[instanceWord] & instanceMask) == 0) [[likely]] {
                if (archetypeMgr->ApplyChangesOf(*e, change.add, change.remove) && e->active)
                    DestroyEntity(id);
                continue;
            }
            // A structural change makes a prefab instance an ordinary entity.
            // It leaves its template's list only once it has moved: a move
            // refused because the target archetype is full keeps both.
            const PrefabInstance* link = before->componentArray.Get<PrefabInstance>(e->row);
            const bool instance = link != nullptr;
            const std::uint64_t prefabKey = instance ? link->prefab_id : 0;
            if (instance)
                change.remove.push_back(instanceType);
            if (archetypeMgr->ApplyChangesOf(*e, change.add, change.remove) && e->active)
                DestroyEntity(id); // unlists the instance itself
            else if (instance && e->archetype != before)
                prefabMgr->RemoveInstanceOf(id, prefabKey);
        }
        if (spareChanges_.empty())
            spareChanges_.swap(batch);
    }
}

void World::DestroyPendingEntities() {
    if (pendingDestroy.empty())
        return;
    std::vector<EntityId> batch;
    batch.swap(spareDestroy_);
    batch.clear();
    batch.swap(pendingDestroy);
    // Lowest id first, each id once: the ids are marked in a bit set and read
    // back in order, over the batch itself.
    std::array<std::uint64_t, (kEntityCount + 63) / 64>& marks = destroyMarks_;
    for (EntityId id : batch)
        if (id < kEntityCount)
            marks[id / 64] |= std::uint64_t{1} << (id % 64);
    // Each stored entity's archetype plays the removal out on row numbers as
    // the ids come; after the ids are freed, each archetype takes all of its
    // named rows out at once.
    destroyedFrom_.clear();
    EntityId* const ids = batch.data();
    EntityId* kept = ids;
    const Entity* records = entityMgr->entities.data();
    for (std::size_t w = 0; w < marks.size(); ++w)
        for (std::uint64_t bits = std::exchange(marks[w], 0); bits != 0; bits &= bits - 1) {
            const EntityId id = w * 64 + static_cast<EntityId>(__builtin_ctzll(bits));
            const Entity& e = records[id];
            Archetype* a = e.archetype;
            if (a == nullptr)
                continue; // already freed
            *kept++ = id;
            if (a->NameForRemoval(id, e.row)) [[unlikely]]
                destroyedFrom_.push_back(a);
        }
    const std::size_t count = static_cast<std::size_t>(kept - ids);
    entityMgr->DestroyEntities(std::span<const EntityId>(ids, count));
    // Changes still queued for an id (a flush that stopped at its pass bound
    // leaves some) belonged to this entity, not to the id's next owner.
    if (!pendingComponentChanges.empty())
        for (std::size_t i = 0; i < count; ++i)
            pendingComponentChanges.Drop(ids[i]);
    for (Archetype* a : destroyedFrom_)
        a->RemoveNamed();
    batch.clear();
    if (spareDestroy_.empty())
        spareDestroy_.swap(batch);
}

} // namespace ecs
