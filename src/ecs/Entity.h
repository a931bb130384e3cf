#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ecs/Types.h"

namespace ecs {

class Archetype;
class EntityMgr;
class World;

// An entity's active flag. It reads and assigns as a bool. While the entity
// is stored in an archetype, an assignment also updates the copy that the
// archetype keeps beside its rows, which is what query-loop walks read.
class ActiveFlag {
public:
    ActiveFlag() = default;
    ActiveFlag(const ActiveFlag&) = default;
    ActiveFlag& operator=(const ActiveFlag&) = default;
    ActiveFlag& operator=(bool on);
    operator bool() const { return on_; }

private:
    // The managers that hold the records themselves set the flag and, where
    // the entity is stored, its row copy in one go (no check for a copy).
    friend class EntityMgr;
    friend class World;
    void SetOwnFlag(bool on) { on_ = on; }

    bool on_ = false;
};

// The record of one entity id. All 2,560 records exist for the whole life of
// the entity manager; systems skip records whose active flag is clear.
struct Entity {
    std::uint64_t id = 0;             // equal to the record's place; never changes
    std::uint64_t nextFree = 0;       // next id of the free list while free; kNoEntity while in use
    std::uint64_t row = kNoRow;       // row in the archetype's columns; kNoRow while free
    std::uint64_t reuseCount = 0;     // raised each time the id is handed out as a local id
    std::uint64_t lifetime = 0;       // raised each time the id is handed out at all (local or global)
    ActiveFlag active;                // handed out and not marked destroyed
    Archetype* archetype = nullptr;   // null exactly while the id is free
};

namespace details {
// Sets the row copy of a stored entity's active flag.
void SetStoredRowActive(const Entity& entity, bool on);
} // namespace details

inline ActiveFlag& ActiveFlag::operator=(bool on) {
    on_ = on;
    static_assert(std::is_standard_layout_v<Entity>);
    const Entity& owner =
        *reinterpret_cast<const Entity*>(reinterpret_cast<const char*>(this) - offsetof(Entity, active));
    if (owner.archetype != nullptr)
        details::SetStoredRowActive(owner, on);
    return *this;
}

} // namespace ecs
