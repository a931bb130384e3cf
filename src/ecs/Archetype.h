#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/ComponentArray.h"
#include "ecs/ComponentMgr.h"
#include "ecs/MemberList.h"
#include "ecs/Signature.h"
#include "ecs/Types.h"

namespace ecs {

class EntityMgr;
class EventMgr;
struct Entity;

// One distinct set of component types with its columns and member entities.
// An archetype holds at most 128 entities; a creation or move into a full
// archetype is refused with a console line.
class Archetype {
public:
    Archetype(EntityMgr* entityMgr, EventMgr* eventMgr) : entityMgr(entityMgr), eventMgr(eventMgr) {}
    Archetype(const Archetype&) = delete;
    Archetype& operator=(const Archetype&) = delete;

    // Typed creation: the listed types plus EntityC; id = sum of the listed type
    // ids other than EntityC's.
    template <class... Cs>
    void Init(ComponentMgr& mgr, const char* archetypeName) {
        Signature s;
        SetSignatureBits<EntityC, Cs...>(s);
        std::uint64_t sum = 0;
        ((sum += std::is_same_v<Cs, EntityC> ? 0 : RecordOf<Cs>().typeId), ...);
        InitColumns(mgr, s, sum, std::vector<TypeId>{RecordOf<Cs>().typeId...}, archetypeName);
    }
    // Creation from type ids: id = sum of every listed id; an unregistered id
    // is skipped with a console line.
    void InitFromTypeIds(ComponentMgr& mgr, const std::vector<TypeId>& typeIds, const char* archetypeName);

    // Takes a local id and puts it here. Null (and no id taken) when the
    // archetype is full or no local id is left. Emits nothing.
    Entity* CreateEntity();
    // Claims the given id (scene reader: as a local entity; prefab reader: as a
    // global one) and puts it here. Null when the archetype is full or the
    // claim is refused.
    Entity* CreateEntityWithId(EntityId id);
    Entity* CreateGlobalEntityWithId(EntityId id);
    // n times: take a local id, enter it, call init with the addresses of the
    // new row's Cs elements, emit EntityCreated. Stops early when the archetype
    // or the local ids run out. Returns how many were made.
    template <class... Cs, class Initialiser>
    std::uint64_t CreateEntities(std::uint64_t n, Initialiser&& init);

    // Moves an entity from its current archetype into this one: data moved,
    // then EntityMovedOut (old archetype), then EntityMovedIn (this). Refused
    // with a console line, the entity left where it was, when this archetype
    // is full. Returns whether it moved.
    bool MoveEntityIn(EntityId id);
    // Takes a member out and emits EntityMovedOut (id, this). `row` is the
    // member's row; an id that is not a member is left alone.
    void RemoveEntity(EntityId id, std::uint64_t row);
    // The same without the event.
    void RemoveEntitySilently(EntityId id, std::uint64_t row);
    // Destruction at the flush, in two steps. Each destroyed member is named
    // with its row, in the order of removal; then RemoveNamed takes them all
    // out (no event), with the result of RemoveEntitySilently for each in
    // that order, but moving each remaining entity at most once. In between
    // nothing else changes the archetype (the named ids may be freed).
    // NameForRemoval returns true for the first member named since the last
    // RemoveNamed.
    bool NameForRemoval(EntityId id, std::uint64_t row);
    void RemoveNamed();

    template <class... Cs>
    bool HasComponents() const {
        return (HasBit(RecordOf<Cs>().index) && ...);
    }
    bool HasBit(std::uint64_t bit) const { return bit < kSignatureBits && signature.Test(bit); }
    bool IsFull() const { return componentArray.IsFull(); }

    std::uint64_t id = 0;
    std::string name = "Unnamed Archetype";
    std::uint64_t count = 0;
    Signature signature;
    EntityMgr* entityMgr = nullptr;
    EventMgr* eventMgr = nullptr;
    ComponentArray componentArray;
    MemberList entities;   // members in order of arrival

    // The archetype manager's memory of structural changes made from this
    // archetype: the queued lists and where they lead (null: the entity is
    // destroyed; this archetype: nothing changes). Only changes whose types
    // are all registered are kept.
    struct Transition {
        std::vector<TypeId> add;
        std::vector<TypeId> remove;
        Archetype* to = nullptr;
    };
    std::vector<Transition> transitions;
    std::size_t nextTransitionSlot = 0;
    // The same memory for changes of one type, one added or one removed (by
    // far the most common), kept apart so that they are found without
    // comparing lists; the one found last is tried first.
    struct Step {
        TypeId type = 0;
        std::uint64_t kind = 0; // kStepAdds or kStepRemoves; 0 while unused
        Archetype* to = nullptr;
    };
    static constexpr std::uint64_t kStepAdds = 1;
    static constexpr std::uint64_t kStepRemoves = 2;
    static constexpr std::size_t kKeptSteps = 8;
    std::array<Step, kKeptSteps> steps{};
    std::size_t lastStep = 0;
    std::size_t nextStep = 0;

private:
    void InitColumns(ComponentMgr& mgr, const Signature& s, std::uint64_t sum, const std::vector<TypeId>& typeIds,
                     const char* archetypeName);
    Entity* Place(Entity* e);
    bool RefuseWhenFull(const char* what) const;
    void EmitCreated(EntityId id);
    // Takes a member out without an event; false when the id is not a member.
    bool TakeOut(EntityId id, std::uint64_t row);

    // The named removals, played out on row numbers: the row each row's
    // entity comes from (as single removals would fill the holes), where each
    // row's entity stands, which rows go, the named rows in naming order and
    // how many rows are left. (Row numbers are not kept in bytes: stores
    // through a byte type could alias anything, which costs reloads.)
    std::array<std::uint16_t, kArchetypeRows> removalFrom_{};
    std::array<std::uint16_t, kArchetypeRows> removalPlace_{};
    std::array<bool, kArchetypeRows> removalLeaves_{};
    std::array<std::uint16_t, kArchetypeRows> removalRows_{};
    std::uint64_t removalRowsLeft_ = 0;
    std::uint64_t removalNamed_ = 0;
    // Readies the tables for the first removal named (out of line: once per
    // archetype and flush).
    void StartNaming();
};

} // namespace ecs

#include "ecs/EntityMgr.h"

namespace ecs {

inline bool Archetype::NameForRemoval(EntityId entityId, std::uint64_t row) {
    const ComponentArray& rows = componentArray;
    const bool first = removalNamed_ == 0;
    if (first) [[unlikely]]
        StartNaming();
    if (row >= rows.rowCount || rows.rowToEntity[row] != entityId || removalLeaves_[row])
        return false;
    // As RemoveRow would: the entity's current row takes the last row's.
    removalLeaves_[row] = true;
    removalRows_[removalNamed_] = static_cast<std::uint16_t>(row);
    const std::uint16_t place = removalPlace_[row];
    const std::uint16_t last = removalFrom_[--removalRowsLeft_];
    removalFrom_[place] = last;
    removalPlace_[last] = place;
    ++removalNamed_;
    return first;
}

template <class... Cs, class Initialiser>
std::uint64_t Archetype::CreateEntities(std::uint64_t n, Initialiser&& init) {
    std::uint64_t made = 0;
    for (; made < n; ++made) {
        Entity* e = CreateEntity();
        if (e == nullptr)
            break;
        const std::uint64_t row = e->row;
        init(componentArray.Get<Cs>(row)...);
        EmitCreated(e->id);
    }
    return made;
}

} // namespace ecs
