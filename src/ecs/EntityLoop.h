#pragma once

#include <cstdint>

#include "ecs/ArchetypeMgr.h"
#include "ecs/EntityMgr.h"
#include "ecs/QueryFilter.h"

namespace ecs {

// The walk of a query-loop system: query the archetypes and, for each one,
// look its Cs columns up once and go down its rows in order, calling
// f(id, Cs&...) with the row's components.
//
// - Inactive rows (entities marked destroyed, still stored until the flush)
//   are skipped. An archetype with no inactive row is walked without checks
//   up to a limit that marking a row inactive (or removing one) drops to 0;
//   from there the rest is walked row by row, reading the contiguous active
//   flags, so an entity destroyed during the walk is not visited after its
//   destruction.
// - The row count is taken when the walk reaches the archetype: entities that
//   join it afterwards (during the walk) are not visited, nor are archetypes
//   made during the walk.
template <class... Cs, class F>
void ForEachEntity(ArchetypeMgr& archetypes, QueryFilter& filter, F&& f) {
    archetypes.ForEachMatch(filter, [&](Archetype& a) {
        ComponentArray& rows = a.componentArray;
        auto walk = [&](auto*... columns) {
            if ((false || ... || (columns == nullptr)))
                return;
            const EntityId* ids = rows.rowToEntity.data();
            const bool* active = rows.rowActive.data();
            const std::uint64_t n = rows.rowCount;
            const ComponentArray::WalkGuard guard(rows, rows.inactiveRows == 0 ? n : 0);
            const std::uint64_t& limit = guard.Limit();
            std::uint64_t r = 0;
            for (; r < limit; ++r)
                f(ids[r], columns[r]...);
            for (; r < n && r < rows.rowCount; ++r)
                if (active[r])
                    f(ids[r], columns[r]...);
        };
        walk(rows.Column<Cs>()...);
    });
}

} // namespace ecs
