#pragma once

#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "ecs/Archetype.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/ComponentMgr.h"
#include "ecs/EntityMgr.h"
#include "ecs/EventMgr.h"
#include "ecs/PendingChanges.h"
#include "ecs/PrefabMgr.h"

namespace ecs {

class SystemMgr;

// The root of the ECS: the six managers and the deferred structural work.
// Component additions and removals and entity destructions are queued and
// applied by Flush, which ends every system's turn.
class World {
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Makes the managers, registers the five built-in component types (ids 0
    // to 4), links the managers, makes the prefab error archetype and the eight
    // built-in event channels. A second call starts over with new managers.
    void Init();

    // Queues additions and removals for an entity; they are applied at the
    // next flush. An id without a record is refused with a console line.
    void QueueComponentChanges(EntityId entity, const std::vector<TypeId>& add, const std::vector<TypeId>& remove) {
        QueueChanges(entity, add, remove);
    }
    // The same from any lists (the typed calls below use it; nothing is allocated).
    void QueueChanges(EntityId entity, std::span<const TypeId> add, std::span<const TypeId> remove) {
        if (entity >= kEntityCount) [[unlikely]] {
            RefuseChanges(entity);
            return;
        }
        pendingComponentChanges.QueueLists(entity, add, remove);
    }
    template <class... Cs>
    void QueueAdd(EntityId entity) {
        const std::array<TypeId, sizeof...(Cs)> add{RecordOf<Cs>().typeId...};
        QueueChanges(entity, add, {});
    }
    template <class... Cs>
    void QueueRemove(EntityId entity) {
        const std::array<TypeId, sizeof...(Cs)> remove{RecordOf<Cs>().typeId...};
        QueueChanges(entity, {}, remove);
    }

    // Marks an active entity destroyed: clears its active flag, emits
    // EntityDestroyed, unlinks a prefab instance from its template and queues
    // the id. An entity that is not active is left alone.
    void DestroyEntity(EntityId entity);
    void DestroyEntities(const std::vector<EntityId>& ids);

    // The flush, in its fixed order: apply the pending component changes, then
    // destroy the pending entities. Changes that listeners queue while the
    // changes are applied are applied in further passes of the same flush.
    void Flush() {
        if (!pendingComponentChanges.empty())
            ApplyPendingComponentChanges();
        if (!pendingDestroy.empty())
            DestroyPendingEntities();
    }
    void ApplyPendingComponentChanges();
    void DestroyPendingEntities();

    template <class E, class... Args>
    void Emit(Args&&... payload) {
        eventMgr->Emit<E>(std::forward<Args>(payload)...);
    }

    // An entity's component of type T, or null when it has none.
    template <class T>
    T* GetComponent(EntityId entity) const {
        const Entity* e = entityMgr->GetEntity(entity);
        return e != nullptr && e->archetype != nullptr ? e->archetype->componentArray.Get<T>(e->row) : nullptr;
    }
    template <class... Cs>
    bool HasComponents(EntityId entity) const {
        const Entity* e = entityMgr->GetEntity(entity);
        return e != nullptr && e->archetype != nullptr && (e->archetype->componentArray.Pool<Cs>() && ...);
    }

    std::shared_ptr<EntityMgr> entityMgr;
    std::shared_ptr<ComponentMgr> componentMgr;
    std::shared_ptr<SystemMgr> systemMgr;
    std::shared_ptr<ArchetypeMgr> archetypeMgr;
    std::shared_ptr<PrefabMgr> prefabMgr;
    std::shared_ptr<EventMgr> eventMgr;
    std::vector<EntityId> pendingDestroy;
    PendingChangeMap pendingComponentChanges;

    // How many passes one flush makes over changes queued while it applies
    // changes; what is still queued after that waits for the next flush.
    static constexpr int kMaxChangePasses = 16;

private:
    void Release();
    static void RefuseChanges(EntityId entity);
    // The rest of DestroyEntity once the flags are cleared: the event, the
    // prefab link, the queue.
    [[gnu::noinline]] void FinishDestroy(EntityId entity);
    std::vector<PendingComponentChange> spareChanges_;
    std::vector<EntityId> spareDestroy_;
    std::vector<Archetype*> destroyedFrom_;
    std::array<std::uint64_t, (kEntityCount + 63) / 64> destroyMarks_{};
};

// The program's one world; empty until Init.
extern World g_World;

} // namespace ecs
