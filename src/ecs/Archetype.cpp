/*
 * Keeps an archetype's component rows, its member list in order of arrival and its count in step.
 * An entrance fills a row and enters the list; an exit tells the list which row goes before the
 * last row fills the hole. Moves and RemoveEntity emit events, while the silent and the batch
 * removals do not. At a flush, NameForRemoval is called for each leaving member first, and
 * RemoveNamed then takes them all out together.
 */
#include "ecs/Archetype.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <iostream>
#include <utility>

#include "ecs/ComponentArrayMove.h"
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
    // EntityC is in the signature even when it is not listed. Its type id enters the sum only if
    // the caller lists it, whereas Init leaves it out in either case.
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
        // The sum does not depend on the order of the list: ids 10 and 20 give 30 either way.
        sum += t;
        known.push_back(t);
    }
    InitColumns(mgr, s, sum, known, archetypeName);
}

void details::SetStoredRowActive(const Entity& entity, bool on) {
    // A copy of the record names the same archetype and row; only the record
    // itself speaks for the stored entity.
    const EntityMgr* manager = entity.archetype->entityMgr;
    // Without an entity manager there is no stored record to compare with, and the one given is
    // used as it stands.
    if (manager != nullptr && manager->GetEntity(entity.id) != &entity)
        return;
    entity.archetype->componentArray.SetRowActive(entity.row, on);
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
    // AddEntity has to come before Arrive, because it gives the entity the row that the list
    // records.
    componentArray.AddEntity(*e);
    entities.Arrive(e->id, e->row);
    ++count;
    return e;
}

Entity* Archetype::CreateEntity() {
    // Tested before the entity manager is asked, so a refusal uses up no id.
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
    // An unknown id, an entity without an archetype and one already here are turned down without a
    // console line.
    if (e == nullptr || e->archetype == nullptr || e->archetype == this)
        return false;
    if (RefuseWhenFull("entity not moved"))
        return false;
    Archetype* from = e->archetype;
    // Saved now, because the entity's record holds its new row once it has been placed here.
    const std::uint64_t oldRow = e->row;
    e->archetype = this;
    if (from->componentArray.AllPlain()) {
        // The entity will take the next free row, whose number is the present row count. Both list
        // calls need the counts from before the move: if row 1 of 5 leaves the old archetype,
        // Leave gets 1 and 4.
        entities.Arrive(entityId, componentArray.rowCount);
        from->entities.Leave(oldRow, from->componentArray.rowCount - 1);
        from->componentArray.MoveRowOut(*entityMgr, *e, componentArray);
        ++count;
        --from->count;
        if (from->eventMgr != nullptr)
            from->eventMgr->Emit<EntityMovedOut>(entityId, from);
    } else {
        // Here the entity has a row in both archetypes for a while. The new row must exist before
        // the shared columns move into it, and the old one goes last, through RemoveEntity, which
        // also emits EntityMovedOut.
        componentArray.AddEntity(*e);
        entities.Arrive(entityId, e->row);
        ++count;
        componentArray.MoveSharedColumnsFrom(from->componentArray, oldRow, e->row);
        from->RemoveEntity(entityId, oldRow);
    }
    if (eventMgr != nullptr) {
        // Listeners of the arrival may ask where the entity came from.
        Archetype* const outer = entityMgr->movingFrom;
        entityMgr->movingFrom = from;
        eventMgr->Emit<EntityMovedIn>(entityId, this);
        // Put back rather than set to null, so that a move made inside a listener does not wipe
        // the value of the move around it.
        entityMgr->movingFrom = outer;
    }
    return true;
}

bool Archetype::TakeOut(EntityId entityId, std::uint64_t row) {
    ComponentArray& rows = componentArray;
    // The row passed in is a hint: when it is out of range or holds another entity, the row is
    // looked up by id.
    if (row >= rows.rowCount || rows.rowToEntity[row] != entityId) {
        row = rows.RowOf(entityId);
        if (row == kNoRow)
            return false;
    }
    // Called while rowCount still includes the leaving row, so that rowCount - 1 names the row
    // whose entity fills the hole.
    entities.Leave(row, rows.rowCount - 1);
    rows.RemoveRow(*entityMgr, entityId, row);
    --count;
    return true;
}

void Archetype::RemoveEntitySilently(EntityId entityId, std::uint64_t row) { TakeOut(entityId, row); }

void Archetype::RemoveEntity(EntityId entityId, std::uint64_t row) {
    if (TakeOut(entityId, row) && eventMgr != nullptr)
        eventMgr->Emit<EntityMovedOut>(entityId, this);
}

void Archetype::StartNaming() {
    // Every row its own: whole tables are copied, not built row by row.
    static constexpr std::array<std::uint16_t, kArchetypeRows> kOwnRows = [] {
        std::array<std::uint16_t, kArchetypeRows> rows{};
        for (std::size_t r = 0; r < kArchetypeRows; ++r)
            rows[r] = static_cast<std::uint16_t>(r);
        return rows;
    }();
    // Each row starts out holding its own entity. With 4 rows, naming row 1 sets removalFrom_[1]
    // to 3; naming row 3 then finds that entity standing at 1 and sets removalFrom_[1] to 2. Two
    // rows are left, filled from rows 0 and 2.
    removalFrom_ = kOwnRows;
    removalPlace_ = kOwnRows;
    removalLeaves_.fill(false);
    // Naming counts this down while rowCount itself stays unchanged until RemoveNamed.
    removalRowsLeft_ = componentArray.rowCount;
}

void Archetype::RemoveNamed() {
    if (removalNamed_ == 0)
        return;
    entities.LeaveRows(removalRows_.data(), removalNamed_, removalFrom_.data(), removalRowsLeft_);
    componentArray.RemoveRows(*entityMgr, removalRows_.data(), removalNamed_, removalFrom_.data());
    count -= removalNamed_;
    // Back at zero, this makes the next naming rebuild the tables, which still describe the
    // finished batch.
    removalNamed_ = 0;
}

} // namespace ecs
