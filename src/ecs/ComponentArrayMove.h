#pragma once

// The inline parts of removing a row: the bookkeeping after the columns, and
// the whole move out of an array whose columns are all plain, which the
// archetype's move takes in one piece.

#include <cstdint>

#include "ecs/ComponentArray.h"
#include "ecs/EntityMgr.h"

namespace ecs {

inline void ComponentArray::ForgetRow(EntityMgr& entityMgr, std::uint64_t row, std::uint64_t last) {
    if (!rowActive[row])
        --inactiveRows;
    if (last != row) {
        const EntityId moved = rowToEntity[last];
        if (Entity* e = entityMgr.GetEntity(moved))
            e->row = row;
        entityColumn_[row].m_EntityID = moved;
        rowToEntity[row] = moved;
        rowActive[row] = rowActive[last];
    }
    rowToEntity[last] = kNoEntity;
    rowActive[last] = false;
    --rowCount;
    InterruptWalks();
}

[[gnu::always_inline]] inline void ComponentArray::MoveRowOut(EntityMgr& entityMgr, Entity& entity,
                                                              ComponentArray& destination) {
    const std::uint64_t row = entity.row;
    if (rowCount == 0 || row >= rowCount)
        return;
    destination.AddEntity(entity);
    const std::uint64_t destinationRow = entity.row;
    const std::uint64_t last = rowCount - 1;
    // Bytes only, so each column can be done in one go: out, filled, reset.
    // Copies of up to 16 bytes read the whole element before they write, so
    // removing the last row itself (row == last) only resets it.
    const MovePlan& plan = MovePlanTo(destination);
    for (const FixedColumn& c : plan.wideShared) {
        const std::uint64_t n = c.size;
        std::byte* at = c.data + row * n;
        std::byte* vacated = c.data + last * n;
        CopyWide(c.to + destinationRow * n, at, n);
        CopyWide(at, vacated, n);
        CopyWide(vacated, c.defaults, n);
    }
    for (const FixedColumn& c : plan.fixed) {
        const std::uint64_t n = c.size;
        std::byte* at = c.data + row * n;
        std::byte* vacated = c.data + last * n;
        if (c.to != nullptr)
            CopyBytes(c.to + destinationRow * n, at, n);
        CopyBytes(at, vacated, n);
        CopyBytes(vacated, c.defaults, n);
    }
    const bool fill = last != row;
    for (const OtherColumn& c : plan.other) {
        std::byte* at = c.data + row * c.size;
        std::byte* vacated = c.data + last * c.size;
        if (c.to != nullptr)
            CopyBytes(c.to + destinationRow * c.size, at, c.size);
        if (fill)
            CopyBytes(at, vacated, c.size);
        if (c.defaults != nullptr)
            CopyBytes(vacated, c.defaults, c.size);
        else if (c.construct)
            c.construct(vacated);
    }
    // The EntityC column: ForgetRow writes the moved entity's id into the
    // filled row; the vacated row holds no entity.
    entityColumn_[last].m_EntityID = kNoEntity;
    ForgetRow(entityMgr, row, last);
}

} // namespace ecs
