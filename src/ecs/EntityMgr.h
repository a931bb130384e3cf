#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Types.h"

namespace ecs {

// Owns the 2,560 entity records and the two free lists: local ids 0..2047
// (ended by 2048) and global ids 2048..2559 (ended by 2560). A returned id
// goes back onto the list of its own range. Ids claimed by number are taken
// off their list at once, so CreateEntity never hands out a claimed id.
class EntityMgr {
public:
    EntityMgr();
    EntityMgr(const EntityMgr&) = delete;
    EntityMgr& operator=(const EntityMgr&) = delete;

    // Pops the head of the local list. Returns null, with a console line, when
    // every local id is in use. Sets neither archetype nor row.
    Entity* CreateEntity();
    // Claims the given id (scene reader). Null, with a console line, for an id
    // without a record or one that is not free.
    Entity* CreateEntityWithId(EntityId id);
    // Claims the given id as a global entity (prefab reader); reuseCount is left alone.
    Entity* CreateGlobalEntityWithId(EntityId id);
    // Returns an in-use id to the free list of its range.
    void DestroyEntity(EntityId id) {
        if (id >= kEntityCount || onFreeList_[id])
            return;
        Entity& e = entities[id];
        e.row = kNoRow;
        e.archetype = nullptr;
        e.active.SetOwnFlag(false); // no longer stored: no row to update
        --(IsLocalId(id) ? localCount : globalCount);
        PushFree(id);
    }
    // DestroyEntity for each id, in the given order.
    void DestroyEntities(std::span<const EntityId> ids);

    // The record of id, or null when the id has none (for example kNoEntity).
    Entity* GetEntity(EntityId id) { return id < kEntityCount ? &entities[id] : nullptr; }
    const Entity* GetEntity(EntityId id) const { return id < kEntityCount ? &entities[id] : nullptr; }
    // False for an id without a record.
    bool IsEntityActive(EntityId id) const { return id < kEntityCount && entities[id].active; }
    bool IsFree(EntityId id) const { return id < kEntityCount && onFreeList_[id]; }

    // Rebuild a list from the records alone: the local list descends from the
    // highest free local id; the global list ascends from the lowest free global id.
    void RebuildLocalFreeList();
    void RebuildGlobalFreeList();

    std::uint64_t localFreeHead = 0;
    std::uint64_t globalFreeHead = kFirstGlobalId;
    std::vector<Entity> entities;      // indexed by id; entries are never removed
    std::uint64_t localCount = 0;      // in-use ids of the local range
    std::uint64_t globalCount = 0;     // in-use ids of the global range
    // While the EntityMovedIn of a move is being delivered: the archetype the
    // entity has just left (null at any other time). A listener that must tell
    // a change of one component from any other move compares it with the
    // archetype entered.
    Archetype* movingFrom = nullptr;

private:
    static constexpr std::uint64_t kNoPrev = ~std::uint64_t{0};
    // The id that ends the list of id's range.
    static constexpr std::uint64_t ListEnd(EntityId id) { return IsLocalId(id) ? kFirstGlobalId : kEntityCount; }
    Entity* Claim(EntityId id, bool local);
    void Unlink(EntityId id);
    // Puts a free id at the head of the list of its range.
    void PushFree(EntityId id) {
        std::uint64_t& head = IsLocalId(id) ? localFreeHead : globalFreeHead;
        const std::uint64_t next = head;
        entities[id].nextFree = next;
        prevFree_[id] = kNoPrev;
        if (next < ListEnd(id))
            prevFree_[next] = id;
        head = id;
        onFreeList_[id] = true;
    }

    std::vector<std::uint64_t> prevFree_;            // back links of both lists
    std::array<bool, kEntityCount> onFreeList_{};
};

} // namespace ecs
