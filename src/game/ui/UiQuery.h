#pragma once

#include "ecs/EntityLoop.h"
#include "ecs/QueryFilter.h"
#include "ecs/World.h"

#include <utility>

namespace Tarnex {

// The filter that requires the listed types.
template <class... Cs>
ecs::QueryFilter RequireFilter() {
    ecs::QueryFilter filter;
    ecs::SetSignatureBits<Cs...>(filter.required);
    return filter;
}

// Calls f(id, Cs&...) for every active entity that holds all of Cs, archetypes
// in query order, rows in order.
template <class... Cs, class F>
void ForEachActive(ecs::World& world, F&& f) {
    ecs::QueryFilter filter = RequireFilter<Cs...>();
    ecs::ForEachEntity<Cs...>(*world.archetypeMgr, filter, std::forward<F>(f));
}

// The same with a filter of the caller's (its required set must hold Cs).
template <class... Cs, class F>
void ForEachActive(ecs::World& world, ecs::QueryFilter filter, F&& f) {
    ecs::ForEachEntity<Cs...>(*world.archetypeMgr, filter, std::forward<F>(f));
}

} // namespace Tarnex
