/*
 * Finds or builds the archetype for a set of component types, and works out where an entity goes
 * when types are added to it or taken away. A change enters through ApplyComponentChanges and,
 * once ApplyChangesOf has missed the last remembered step, reaches StepOf for one type or TargetOf
 * for lists. Both look in the memory kept on the source archetype and call Resolve on a miss.
 * Resolve combines signatures and makes an archetype only when Find has none.
 */
#include "ecs/ArchetypeMgr.h"

#include <algorithm>
#include <iostream>

#include "ecs/EntityMgr.h"
#include "ecs/EventMgr.h"

namespace ecs {

Archetype* ArchetypeMgr::Enter(std::shared_ptr<Archetype> a) {
    Archetype* raw = a.get();
    // This test must agree with the one in ForEachMatch, which walks a single table per query. A
    // filter that requires no kind-3 type therefore never meets an archetype stored in
    // kind3Archetypes.
    auto& table = raw->signature.Intersects(componentMgr->kind3Mask) ? kind3Archetypes : archetypes;
    table.push_back(std::move(a));
    // The table owns the archetype and the map holds only the raw pointer, taken before the move
    // empties `a`. Callers look the signature up first, because emplace would leave an existing
    // entry in place.
    archetypesBySignature.emplace(raw->signature, raw);
    return raw;
}

Archetype* ArchetypeMgr::GetOrCreateArchetypeByIds(const std::vector<TypeId>& typeIds, const char* name) {
    Signature s;
    s.Set(RecordOf<EntityC>().index);
    for (TypeId t : typeIds)
        if (const ComponentTypeRecord* r = componentMgr->FindRecord(t))
            s.Set(r->index);
    // A signature ignores order and repeats, so {A, B} and {B, A, A} find the same archetype. Its
    // columns keep the order of the list that first made it.
    if (Archetype* found = Find(s))
        return found;
    auto a = std::make_shared<Archetype>(entityMgr, eventMgr);
    a->InitFromTypeIds(*componentMgr, typeIds, name);
    return Enter(std::move(a));
}

std::vector<Archetype*> ArchetypeMgr::Query(QueryFilter& filter) const {
    std::vector<Archetype*> result;
    ForEachMatch(filter, [&](Archetype& a) { result.push_back(&a); });
    return result;
}

Archetype* ArchetypeMgr::Resolve(Archetype* from, EntityId entity, std::span<const TypeId> adds,
                                 std::span<const TypeId> removes, bool& known) {
    known = true;
    const Signature old = from->signature;
    Signature next = old;
    Signature removedSet;
    auto bitOf = [&](TypeId t) -> const ComponentTypeRecord* {
        const ComponentTypeRecord* r = componentMgr->FindRecord(t);
        if (r == nullptr) {
            std::cerr << "ECS: component type id " << t << " is not registered; change of entity " << entity
                      << " ignored for it" << std::endl;
            known = false;
        }
        return r;
    };
    for (TypeId t : adds)
        if (const ComponentTypeRecord* r = bitOf(t))
            next.Set(r->index);
    // Removals run after additions, so a type in both lists ends up absent.
    for (TypeId t : removes)
        if (const ComponentTypeRecord* r = bitOf(t)) {
            next.Reset(r->index);
            removedSet.Set(r->index);
        }
    if (next == old)
        return from;
    // Null needs the removals to equal the whole old signature, EntityC included. From {EntityC,
    // A}, removing only A leads to the {EntityC} archetype and the entity lives on.
    if (removedSet == old)
        return nullptr;
    if (Archetype* to = Find(next))
        return to;
    // The new archetype's columns: the old ones in their order, then the
    // additions, without the removed types.
    std::vector<TypeId>& types = scratchTypes_;
    types.clear();
    for (const ComponentPool& p : from->componentArray.pools)
        types.push_back(p.record->typeId);
    types.insert(types.end(), adds.begin(), adds.end());
    for (TypeId t : removes)
        types.erase(std::remove(types.begin(), types.end(), t), types.end());
    return GetOrCreateArchetypeByIds(types, nullptr);
}

Archetype* ArchetypeMgr::TargetOf(Archetype* from, EntityId entity, std::span<const TypeId> adds,
                                  std::span<const TypeId> removes) {
    auto same = [](const std::vector<TypeId>& a, std::span<const TypeId> b) {
        const std::size_t n = a.size();
        if (n != b.size())
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    };
    // Lists are compared element by element in order, so the same types in another order count as
    // a separate transition.
    for (const Archetype::Transition& t : from->transitions)
        if (same(t.add, adds) && same(t.remove, removes))
            return t.to;
    bool known = true;
    Archetype* to = Resolve(from, entity, adds, removes, known);
    if (known) {
        constexpr std::size_t kKept = 16;
        Archetype::Transition t{{adds.begin(), adds.end()}, {removes.begin(), removes.end()}, to};
        if (from->transitions.size() < kKept)
            from->transitions.push_back(std::move(t));
        else
            from->transitions[from->nextTransitionSlot++ % kKept] = std::move(t);
    }
    return to;
}

Archetype* ArchetypeMgr::StepOf(Archetype* from, EntityId entity, TypeId type, std::uint64_t kind) {
    std::array<Archetype::Step, Archetype::kKeptSteps>& steps = from->steps;
    for (std::size_t i = 0; i < Archetype::kKeptSteps; ++i)
        if (steps[i].type == type && steps[i].kind == kind) {
            from->lastStep = i;
            return steps[i].to;
        }
    const std::span<const TypeId> one(&type, 1);
    bool known = true;
    Archetype* to = kind == Archetype::kStepAdds ? Resolve(from, entity, one, {}, known)
                                                 : Resolve(from, entity, {}, one, known);
    if (known) {
        const std::size_t at = from->nextStep++ % Archetype::kKeptSteps;
        steps[at] = Archetype::Step{type, kind, to};
        // Pointing lastStep at the new slot lets ApplyChangesOf answer the next identical change
        // without calling StepOf.
        from->lastStep = at;
    }
    return to;
}

bool ArchetypeMgr::ApplyComponentChanges(EntityId entity, const std::vector<TypeId>& adds,
                                         const std::vector<TypeId>& removes) {
    Entity* e = entityMgr->GetEntity(entity);
    if (e == nullptr || e->archetype == nullptr)
        return false;
    return ApplyChangesOf(*e, adds, removes);
}

} // namespace ecs
