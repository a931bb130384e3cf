/*
 * Keeps the free ids in doubly linked lists: nextFree in the record leads forward, prevFree_ leads
 * back, and onFreeList_ tells whether an id is listed. CreateEntity takes the local head, while
 * Claim takes a chosen id from any position, both through Unlink. Destroying puts an id at the
 * head, so the one freed last is reused first. Links, flags and heads must change together.
 */
#include "ecs/EntityMgr.h"

#include <iostream>

namespace ecs {

EntityMgr::EntityMgr() : entities(kEntityCount), prevFree_(kEntityCount, kNoPrev) {
    for (EntityId id = 0; id < kEntityCount; ++id) {
        Entity& e = entities[id];
        e.id = id;
        // The last local id, 2047, gets 2048, the end mark of its list; 2559 gets 2560.
        e.nextFree = id + 1;
        e.row = kNoRow;
        // Ids 0 and 2048 head their lists, so they keep kNoPrev.
        if (id != 0 && id != kFirstGlobalId)
            prevFree_[id] = id - 1;
        onFreeList_[id] = true;
    }
}

void EntityMgr::Unlink(EntityId id) {
    Entity& e = entities[id];
    const std::uint64_t prev = prevFree_[id];
    const std::uint64_t next = e.nextFree;
    if (prev == kNoPrev)
        (IsLocalId(id) ? localFreeHead : globalFreeHead) = next;
    else
        entities[prev].nextFree = next;
    // The local list ends at 2048, which is also a real global record; without this test its back
    // link would be overwritten.
    if (next < ListEnd(id))
        prevFree_[next] = prev;
    prevFree_[id] = kNoPrev;
    onFreeList_[id] = false;
}

Entity* EntityMgr::CreateEntity() {
    if (localFreeHead >= kFirstGlobalId) {
        std::cerr << "ECS: no free local entity id left (" << localCount
                  << " local entities in use); no entity created" << std::endl;
        return nullptr;
    }
    const EntityId id = localFreeHead;
    Unlink(id);
    Entity& e = entities[id];
    e.nextFree = kNoEntity;
    ++e.reuseCount;
    ++e.lifetime;
    e.active = true;
    ++localCount;
    return &e;
}

void EntityMgr::DestroyEntities(std::span<const EntityId> ids) {
    // As DestroyEntity one by one, with the list heads and counts kept in
    // locals while the records are written.
    std::uint64_t localHead = localFreeHead, globalHead = globalFreeHead;
    std::uint64_t localFreed = 0, globalFreed = 0;
    Entity* records = entities.data();
    std::uint64_t* prev = prevFree_.data();
    for (const EntityId id : ids) {
        // The flag is set as soon as an id is freed, so a duplicate within ids is skipped and
        // counted once.
        if (id >= kEntityCount || onFreeList_[id])
            continue;
        Entity& e = records[id];
        e.row = kNoRow;
        e.archetype = nullptr;
        e.active.SetOwnFlag(false);
        prev[id] = kNoPrev;
        onFreeList_[id] = true;
        if (IsLocalId(id)) {
            // With head 12, freeing 5 and then 9 gives the list 9, 5, 12, with prev[5] = 9 and
            // prev[12] = 5.
            e.nextFree = localHead;
            if (localHead < kFirstGlobalId)
                prev[localHead] = id;
            localHead = id;
            ++localFreed;
        } else {
            e.nextFree = globalHead;
            if (globalHead < kEntityCount)
                prev[globalHead] = id;
            globalHead = id;
            ++globalFreed;
        }
    }
    localFreeHead = localHead;
    globalFreeHead = globalHead;
    localCount -= localFreed;
    globalCount -= globalFreed;
}

Entity* EntityMgr::Claim(EntityId id, bool local) {
    if (id >= kEntityCount) {
        std::cerr << "ECS: entity id " << id << " is out of range (0.." << kEntityCount - 1
                  << "); claim refused" << std::endl;
        return nullptr;
    }
    if (!onFreeList_[id]) {
        std::cerr << "ECS: entity id " << id << " is already in use; claim refused" << std::endl;
        return nullptr;
    }
    Unlink(id);
    Entity& e = entities[id];
    e.nextFree = kNoEntity;
    if (local)
        ++e.reuseCount;
    ++e.lifetime;
    e.active = true;
    // The id's range picks the count; local decides only whether reuseCount grows.
    ++(IsLocalId(id) ? localCount : globalCount);
    return &e;
}

Entity* EntityMgr::CreateEntityWithId(EntityId id) { return Claim(id, true); }

Entity* EntityMgr::CreateGlobalEntityWithId(EntityId id) { return Claim(id, false); }

void EntityMgr::RebuildLocalFreeList() {
    localFreeHead = kFirstGlobalId;
    // PushFree puts an id in front, so the ascending walk yields a descending list: free ids 3 and
    // 7 end as 7, 3.
    for (EntityId id = 0; id < kFirstGlobalId; ++id) {
        onFreeList_[id] = false;
        prevFree_[id] = kNoPrev;
        const Entity& e = entities[id];
        if (e.archetype == nullptr && !e.active)
            PushFree(id);
    }
}

void EntityMgr::RebuildGlobalFreeList() {
    globalFreeHead = kEntityCount;
    // The test reads id before the decrement, so the body sees 2559 down to 2048.
    for (EntityId id = kEntityCount; id-- > kFirstGlobalId;) {
        onFreeList_[id] = false;
        prevFree_[id] = kNoPrev;
        const Entity& e = entities[id];
        if (e.archetype == nullptr && !e.active)
            PushFree(id);
    }
}

} // namespace ecs
