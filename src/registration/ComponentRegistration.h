#pragma once

#include "ecs/ComponentMgr.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace registration {

// One place in the fixed component registration order. A type's place is its
// component bit, and so its place in every signature.
struct ComponentSlot {
    std::string_view typeName;
    ecs::ComponentTypeRecord* record;            // null while the type is not built yet
    bool (*registerType)(ecs::ComponentMgr& mgr); // null likewise
};

// The game's and engine's component types in registration order: the types
// of bits 5 to 139, after the five the world registers itself.
std::span<const ComponentSlot> ComponentRegistrationOrder();

// Registers one component type. With 256 types registered, any further
// type, of any kind, throws std::out_of_range "invalid bitset position"
// before anything changes; a type registered before is refused (false) with
// a line naming it (both checked by the component manager).
template <class T>
bool RegisterComponentChecked(ecs::ComponentMgr& mgr) {
    return mgr.RegisterComponent<T>();
}

// Registers every type of ComponentRegistrationOrder() in order and enters
// its record in the manager's typeRecords (an id already present keeps its
// entry). A type that is not built yet keeps its bit free, so every later
// type still gets the bit of its place. The editor's inspector panels are
// entered into the records here too.
void RegisterAllComponents(ecs::ComponentMgr& mgr);

// The names of the slots whose type is not built yet.
std::vector<std::string_view> MissingComponentTypes();

} // namespace registration
