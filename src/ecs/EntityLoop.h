#pragma once

#include <algorithm>
#include <cstdint>

#include "ecs/ArchetypeMgr.h"
#include "ecs/EntityMgr.h"
#include "ecs/QueryFilter.h"

namespace ecs {

// The walk of a query-loop system: query the archetypes, and for each one
// look its Cs columns up once, copy its entity list, skip records that are not
// active, and call f(id, Cs&...) with the components at the entity's current
// row. Entities that join an archetype during the walk are not visited.
template <class... Cs, class F>
void ForEachEntity(ArchetypeMgr& archetypes, QueryFilter& filter, F&& f) {
    Entity* records = archetypes.entityMgr->entities.data();
    archetypes.ForEachMatch(filter, [&](Archetype& a) {
        auto walk = [&](auto*... columns) {
            if ((false || ... || (columns == nullptr)))
                return;
            EntityId ids[kArchetypeRows];
            const std::size_t n = std::min<std::size_t>(a.entities.size(), kArchetypeRows);
            std::copy_n(a.entities.data(), n, ids);
            for (std::size_t i = 0; i < n; ++i) {
                const Entity& r = records[ids[i]];
                if (!r.active || r.archetype != &a)
                    continue;
                f(ids[i], columns[r.row]...);
            }
        };
        walk(a.componentArray.Column<Cs>()...);
    });
}

} // namespace ecs
