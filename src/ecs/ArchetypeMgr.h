#pragma once

#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "ecs/Archetype.h"
#include "ecs/ComponentMgr.h"
#include "ecs/EventMgr.h"
#include "ecs/QueryFilter.h"
#include "ecs/Signature.h"

namespace ecs {

class EntityMgr;
class EventMgr;

// Finds archetypes by signature and makes them on first use; archetypes are
// never removed. Archetypes are kept in creation order, which is the order
// queries return them in. The archetype id (a sum of type ids) is a label
// only: two signatures with equal sums are still two archetypes.
class ArchetypeMgr {
public:
    ArchetypeMgr() = default;
    ArchetypeMgr(const ArchetypeMgr&) = delete;
    ArchetypeMgr& operator=(const ArchetypeMgr&) = delete;

    // The archetype of the listed types plus EntityC; made (with the given
    // name) when it does not exist yet.
    template <class... Cs>
    Archetype* GetOrCreateArchetype(const char* name = nullptr) {
        Signature s;
        SetSignatureBits<EntityC, Cs...>(s);
        if (Archetype* found = Find(s))
            return found;
        auto a = std::make_shared<Archetype>(entityMgr, eventMgr);
        a->Init<Cs...>(*componentMgr, name);
        return Enter(std::move(a));
    }
    // The same from type ids (scene and prefab files, structural changes); an
    // unregistered id is left out with a console line.
    Archetype* GetOrCreateArchetypeByIds(const std::vector<TypeId>& typeIds, const char* name = nullptr);
    // The archetype of exactly this signature, or null.
    Archetype* Find(const Signature& s) const {
        auto it = archetypesBySignature.find(s);
        return it == archetypesBySignature.end() ? nullptr : it->second;
    }

    // Adds the prefab mask to the filter's excluded set, then returns the
    // matching archetypes in creation order (empty ones included).
    std::vector<Archetype*> Query(QueryFilter& filter) const;
    // The same without the result vector: calls f(Archetype&) for each match.
    // Archetypes made during the walk are not visited.
    template <class F>
    void ForEachMatch(QueryFilter& filter, F&& f) const {
        filter.excluded |= componentMgr->prefabMask;
        const auto& table = filter.required.Intersects(componentMgr->kind3Mask) ? kind3Archetypes : archetypes;
        const std::size_t n = table.size();
        for (std::size_t i = 0; i < n; ++i) {
            Archetype& a = *table[i];
            if (filter.Matches(a.signature))
                f(a);
        }
    }

    // Applies one entity's queued additions and removals (the flush). Returns
    // true when every type of the entity is removed, which destroys it.
    bool ApplyComponentChanges(EntityId entity, const std::vector<TypeId>& adds, const std::vector<TypeId>& removes);
    // The same for an entity whose record the caller holds (it has an archetype).
    bool ApplyChangesOf(Entity& entity, std::span<const TypeId> adds, std::span<const TypeId> removes) {
        Archetype* from = entity.archetype;
        const EntityId id = entity.id;
        const std::size_t addCount = adds.size(), removeCount = removes.size();
        Archetype* to;
        if (addCount + removeCount == 1) {
            const TypeId type = addCount == 1 ? adds[0] : removes[0];
            const std::uint64_t kind = addCount == 1 ? Archetype::kStepAdds : Archetype::kStepRemoves;
            const Archetype::Step& last = from->steps[from->lastStep];
            to = last.type == type && last.kind == kind ? last.to : StepOf(from, id, type, kind);
        } else {
            to = TargetOf(from, id, adds, removes);
        }
        if (to == nullptr)
            return true;
        if (to == from || !to->MoveEntityIn(id))
            return false;
        // It moved, so one of the lists names a type.
        if (addCount != 0)
            eventMgr->Emit<EntityComponentAdded>(id);
        if (removeCount != 0)
            eventMgr->Emit<EntityComponentRemoved>(id);
        eventMgr->Emit<EntityComponentChanged>(id);
        return false;
    }

    std::vector<std::shared_ptr<Archetype>> archetypes;        // no kind-3 bit, creation order
    std::vector<std::shared_ptr<Archetype>> kind3Archetypes;   // meet the kind-3 mask
    std::unordered_map<Signature, Archetype*, SignatureHash> archetypesBySignature;
    EntityMgr* entityMgr = nullptr;
    ComponentMgr* componentMgr = nullptr;
    EventMgr* eventMgr = nullptr;

private:
    Archetype* Enter(std::shared_ptr<Archetype> a);
    // Where the lists lead from `from`, remembered (see Archetype::transitions
    // and Archetype::steps): `from` itself when nothing changes, null when
    // every type goes, which destroys the entity.
    Archetype* TargetOf(Archetype* from, EntityId entity, std::span<const TypeId> adds,
                        std::span<const TypeId> removes);
    // A one-type change (kind: Archetype::kStepAdds or kStepRemoves) that is
    // not the archetype's last step.
    Archetype* StepOf(Archetype* from, EntityId entity, TypeId type, std::uint64_t kind);
    // The same worked out afresh; `known` is cleared when a type id is not
    // registered (such a change is not remembered, so its line is printed again).
    Archetype* Resolve(Archetype* from, EntityId entity, std::span<const TypeId> adds,
                       std::span<const TypeId> removes, bool& known);
    std::vector<TypeId> scratchTypes_;
};

} // namespace ecs
