#include "ecs/EntityMgr.h"

#include <iostream>

namespace ecs {

namespace {
std::uint64_t ListEnd(EntityId id) { return IsLocalId(id) ? kFirstGlobalId : kEntityCount; }
} // namespace

EntityMgr::EntityMgr() : entities(kEntityCount), prevFree_(kEntityCount, kNoPrev) {
    for (EntityId id = 0; id < kEntityCount; ++id) {
        Entity& e = entities[id];
        e.id = id;
        e.nextFree = id + 1;
        e.row = kNoRow;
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
    if (next < ListEnd(id))
        prevFree_[next] = prev;
    prevFree_[id] = kNoPrev;
    onFreeList_[id] = false;
}

void EntityMgr::PushFree(EntityId id) {
    std::uint64_t& head = IsLocalId(id) ? localFreeHead : globalFreeHead;
    entities[id].nextFree = head;
    prevFree_[id] = kNoPrev;
    if (head < ListEnd(id))
        prevFree_[head] = id;
    head = id;
    onFreeList_[id] = true;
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
    ++(IsLocalId(id) ? localCount : globalCount);
    return &e;
}

Entity* EntityMgr::CreateEntityWithId(EntityId id) { return Claim(id, true); }

Entity* EntityMgr::CreateGlobalEntityWithId(EntityId id) { return Claim(id, false); }

void EntityMgr::DestroyEntity(EntityId id) {
    if (id >= kEntityCount || onFreeList_[id])
        return;
    Entity& e = entities[id];
    e.row = kNoRow;
    e.archetype = nullptr;
    e.active = false;
    --(IsLocalId(id) ? localCount : globalCount);
    PushFree(id);
}

void EntityMgr::RebuildLocalFreeList() {
    localFreeHead = kFirstGlobalId;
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
    for (EntityId id = kEntityCount; id-- > kFirstGlobalId;) {
        onFreeList_[id] = false;
        prevFree_[id] = kNoPrev;
        const Entity& e = entities[id];
        if (e.archetype == nullptr && !e.active)
            PushFree(id);
    }
}

} // namespace ecs
