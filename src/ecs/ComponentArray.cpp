/*
 * Stores an archetype's entities as parallel columns and keeps rows dense, so the used rows are
 * those below rowCount. Columns are made once by InitFromTypeIds; later calls move, copy or reset
 * elements by row. A removal fills the hole from the end, resets the vacated row and then updates
 * the row maps and entity records. Column pairs shared with other arrays are worked out once and
 * kept in small caches that hold raw data pointers, which relies on column storage staying put.
 */
#include "ecs/ComponentArray.h"
#include "ecs/ComponentArrayMove.h"

#include <cstring>
#include <iostream>

#include "ecs/ComponentMgr.h"
#include "ecs/Entity.h"
#include "ecs/EntityMgr.h"

namespace ecs {

void ComponentArray::AddPool(ComponentPool pool, std::uint64_t bit) {
    // The size before push_back is the new column's index. The caller has already checked that
    // `bit` is below kSignatureBits.
    columnOfBit_[bit] = static_cast<std::uint16_t>(pools.size());
    allPlain_ = allPlain_ && pool.IsPlain();
    pools.push_back(std::move(pool));
}

void ComponentArray::InitFromTypeIds(ComponentMgr& mgr, const std::vector<TypeId>& typeIds) {
    componentMgr = &mgr;
    // One place more than the list, for EntityC, so adding pools never reallocates the vector.
    pools.reserve(typeIds.size() + 1);
    auto addType = [&](TypeId typeId) {
        const ComponentTypeRecord* record = mgr.FindRecord(typeId);
        ICreator* creator = mgr.FindCreator(typeId);
        if (record == nullptr || creator == nullptr) {
            std::cerr << "ECS: component type id " << typeId << " is not registered; no column made"
                      << std::endl;
            return;
        }
        // Checked before columnOfBit_ is indexed, since an index at or above kSignatureBits would
        // read outside the array.
        if (record->index >= kSignatureBits)
            ThrowInvalidBitPosition();
        if (columnOfBit_[record->index] != kNoColumn)
            return;
        AddPool(creator->CreatePool(), record->index);
    };
    // EntityC goes first so that entityColumn_ can be taken from pools[0]; AddEntity writes ids
    // through that pointer.
    addType(RecordOf<EntityC>().typeId);
    if (!pools.empty() && pools[0].record == &RecordOf<EntityC>())
        entityColumn_ = reinterpret_cast<EntityC*>(pools[0].data);
    for (TypeId typeId : typeIds)
        addType(typeId);
}

ComponentPool* ComponentArray::FindPool(TypeId typeId) {
    for (ComponentPool& p : pools)
        if (p.record->typeId == typeId)
            return &p;
    return nullptr;
}

std::uint64_t ComponentArray::RowOf(EntityId entity) const {
    for (std::uint64_t r = 0; r < rowCount; ++r)
        if (rowToEntity[r] == entity)
            return r;
    return kNoRow;
}

void ComponentArray::CopyRowFrom(const ComponentArray& source, std::uint64_t sourceRow,
                                 std::uint64_t destinationRow) {
    for (ComponentPool& p : pools) {
        // EntityC is of the Identity kind, so the destination row keeps its own id.
        if (p.record->kind == ComponentKind::Identity)
            continue;
        const ComponentPool* from = source.PoolOfBit(p.record->index);
        if (from == nullptr || from->record != p.record)
            continue;
        p.CopyElement(destinationRow, *from, sourceRow);
    }
}

// Unlike MoveSharedColumnsFrom this includes the EntityC column, but it leaves rowToEntity,
// rowActive and the entity records alone.
void ComponentArray::MoveRow(std::uint64_t destinationRow, std::uint64_t sourceRow) {
    for (ComponentPool& p : pools)
        p.MoveElement(destinationRow, p, sourceRow);
}

const std::vector<ComponentArray::SharedColumn>& ComponentArray::SharedColumnsWith(const ComponentArray& source) {
    if (const std::vector<SharedColumn>* known = shared_.Find(source))
        return *known;
    std::vector<SharedColumn> made;
    for (ComponentPool& p : pools) {
        if (p.record->index == RecordOf<EntityC>().index)
            continue; // a new row already holds its id
        const ComponentPool* from = source.PoolOfBit(p.record->index);
        if (from != nullptr && from->record == p.record)
            made.push_back({p.data, from->data, p.elementSize, p.moveAssign});
    }
    return shared_.Keep(source, std::move(made));
}

// Neither array's row count or maps change here. The source row is left with moved-from elements,
// so its removal is still up to the caller.
void ComponentArray::MoveSharedColumnsFrom(const ComponentArray& source, std::uint64_t sourceRow,
                                           std::uint64_t destinationRow) {
    for (const SharedColumn& c : SharedColumnsWith(source)) {
        // Offsets are in bytes: row 3 of a 16-byte column starts at byte 48.
        std::byte* to = c.to + destinationRow * c.size;
        std::byte* from = c.from + sourceRow * c.size;
        if (c.moveAssign != nullptr)
            c.moveAssign(to, from);
        else
            CopyBytes(to, from, c.size);
    }
}

// All destructors of the row run before the first element is rebuilt. A column with a default
// element gets its bytes instead of a constructor call.
void ComponentArray::ResetRow(std::uint64_t row) {
    if (!allPlain_)
        for (ComponentPool& p : pools)
            if (p.destruct)
                p.destruct(p.Row(row));
    for (ComponentPool& p : pools) {
        if (p.defaults != nullptr)
            CopyBytes(p.Row(row), p.defaults, p.elementSize);
        else if (p.construct)
            p.construct(p.Row(row));
    }
}

void ComponentArray::RemoveRow(EntityMgr& entityMgr, [[maybe_unused]] EntityId entity, std::uint64_t row) {
    // Ignores rows not in use, and keeps rowCount - 1 from wrapping around on an empty array.
    if (rowCount == 0 || row >= rowCount)
        return;
    const std::uint64_t last = rowCount - 1;
    // A row is never move-assigned onto itself: removing the last row only
    // resets it. Plain columns move as bytes; where every column is plain,
    // each column is moved and reset in one go.
    if (allPlain_) {
        for (ComponentPool& p : pools) {
            std::byte* vacated = p.Row(last);
            // With 5 rows and row 1 removed, row 4 is copied into row 1 and row 4 is then reset.
            if (last != row)
                CopyBytes(p.Row(row), vacated, p.elementSize);
            if (p.defaults != nullptr)
                CopyBytes(vacated, p.defaults, p.elementSize);
            else if (p.construct)
                p.construct(vacated);
        }
    } else {
        if (last != row)
            for (ComponentPool& p : pools) {
                if (p.IsPlain())
                    CopyBytes(p.Row(row), p.Row(last), p.elementSize);
                else
                    p.moveAssign(p.Row(row), p.Row(last));
            }
        ResetRow(last);
    }
    ForgetRow(entityMgr, row, last);
}

void ComponentArray::FindMovePlan(const ComponentArray& destination) {
    // Set together with lastPlan_ on both paths, because MovePlanTo compares only this pointer
    // before it uses the plan.
    lastDestination_ = &destination;
    if (const MovePlan* known = plans_.Find(destination)) {
        lastPlan_ = known;
        return;
    }
    MovePlan plan;
    for (ComponentPool& p : pools) {
        if (p.record->index == RecordOf<EntityC>().index)
            continue;
        const ComponentPool* to = destination.PoolOfBit(p.record->index);
        // Null marks a column the destination lacks: its element is not carried over, but the
        // vacated place must still be reset.
        std::byte* toData = to != nullptr && to->record == p.record ? to->data : nullptr;
        const std::uint64_t n = p.elementSize;
        // The first matching test wins. With a default element, a shared 12-byte column goes to
        // wideShared, while a shared 4-byte one or an unshared 12-byte one goes to fixed. A
        // 32-byte column, or one without a default element, goes to other.
        if (p.defaults != nullptr && n >= 8 && n <= 16 && toData != nullptr)
            plan.wideShared.push_back({p.data, toData, p.defaults, n});
        else if (p.defaults != nullptr && n >= 4 && n <= 16)
            plan.fixed.push_back({p.data, toData, p.defaults, n});
        else
            plan.other.push_back({p.data, toData, n, p.defaults, p.construct});
    }
    lastPlan_ = &plans_.Keep(destination, std::move(plan));
}

void ComponentArray::RemoveRows(EntityMgr& entityMgr, const std::uint16_t* removed, std::uint64_t removedCount,
                                const std::uint16_t* from) {
    const std::uint64_t n = rowCount;
    // A count above the row count would make keptRows wrap around.
    if (removedCount == 0 || removedCount > n)
        return;
    const std::uint64_t keptRows = n - removedCount;
    // Counted before the move loop below, which overwrites rowActive for the filled rows.
    std::uint64_t inactiveRemoved = 0;
    for (std::uint64_t i = 0; keptRows != 0 && i < removedCount; ++i)
        inactiveRemoved += rowActive[removed[i]] ? 0 : 1;
    inactiveRows = keptRows == 0 ? 0 : inactiveRows - inactiveRemoved;
    // The rows that stay but change take their entity from a row at keptRows
    // or above, so no source is written before it is read.
    for (std::uint64_t i = 0; keptRows != 0 && i < removedCount; ++i) {
        const std::uint64_t r = removed[i];
        if (r >= keptRows)
            continue;
        const std::uint64_t source = from[r];
        for (ComponentPool& p : pools) {
            if (p.IsPlain())
                CopyBytes(p.Row(r), p.Row(source), p.elementSize);
            else
                p.moveAssign(p.Row(r), p.Row(source));
        }
        const EntityId moved = rowToEntity[source];
        if (Entity* e = entityMgr.GetEntity(moved))
            e->row = r;
        rowToEntity[r] = moved;
        rowActive[r] = rowActive[source];
    }
    // Resets: copies of a default element column by column; destructors and
    // constructors row by row from the highest, as single removals run them.
    bool perRow = !allPlain_;
    for (ComponentPool& p : pools) {
        if (p.defaults == nullptr) {
            perRow = perRow || p.construct != nullptr;
            continue;
        }
        FillElements(p.Row(keptRows), p.defaults, p.elementSize, n - keptRows);
    }
    if (perRow)
        for (std::uint64_t r = n; r-- > keptRows;) {
            if (!allPlain_)
                for (ComponentPool& p : pools)
                    if (p.destruct)
                        p.destruct(p.Row(r));
            for (ComponentPool& p : pools)
                if (p.defaults == nullptr && p.construct)
                    p.construct(p.Row(r));
        }
    for (std::uint64_t r = keptRows; r < n; ++r) {
        rowToEntity[r] = kNoEntity;
        rowActive[r] = false;
    }
    rowCount = keptRows;
    // Sets the limit of each walk in progress to 0, since rows it counted on may now hold other
    // entities or none.
    InterruptWalks();
}

} // namespace ecs
