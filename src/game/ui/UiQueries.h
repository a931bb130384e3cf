#pragma once

#include "ecs/ComponentMgr.h"
#include "ecs/EntityLoop.h"
#include "ecs/QueryFilter.h"
#include "ecs/System.h"
#include "ecs/World.h"

#include <cstdint>
#include <vector>

// Small helpers the interface systems share: query filters from type lists,
// the walk over matching entities, and the live-entity test.
namespace ui {

template <class... Cs>
struct Types {};

// A filter with the Required types required and the Excluded types excluded.
template <class... Required, class... Excluded>
ecs::QueryFilter MakeFilter(Types<Required...> = {}, Types<Excluded...> = {}) {
    ecs::QueryFilter f;
    ecs::SetSignatureBits<Required...>(f.required);
    if constexpr (sizeof...(Excluded) > 0)
        ecs::SetSignatureBits<Excluded...>(f.excluded);
    return f;
}

// Calls f(id, Cs&...) for every active entity of the archetypes that hold
// every type of Required and none of Excluded; Cs are the components
// fetched (a subset of Required that has data).
template <class... Cs, class... Required, class... Excluded, class F>
void ForEach(ecs::SystemBase& system, Types<Required...> required, Types<Excluded...> excluded, F&& f) {
    ecs::QueryFilter filter = MakeFilter(required, excluded);
    ecs::ForEachEntity<Cs...>(*system.archetypeMgr, filter, f);
}

// The entity is handed out, not marked destroyed and sits in an archetype.
inline bool IsLive(const ecs::World& world, ecs::EntityId id) {
    const ecs::Entity* e = world.entityMgr->GetEntity(id);
    return e != nullptr && e->active && e->archetype != nullptr;
}

} // namespace ui
