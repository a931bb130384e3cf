#pragma once

#include "ecs/SystemMgr.h"

#include <span>
#include <string_view>

namespace registration {

// One line of the system registration list: a system with its place in the
// fixed run order (1 to 196). Registration order is run order: it decides
// which per-frame system runs first, which sub-system runs first inside its
// owner, and which listener of a channel is called first. A system joins its
// list when it is built, at its place.
struct SystemLine {
    int position;
    std::string_view typeName;
    const ecs::SystemTypeRecord* record;
    void (*registerType)(ecs::SystemMgr& mgr);
    ecs::TypeId trigger; // type id of the event an event handler listens to; 0 for other systems
};

// The systems the world's system registration makes (places 1 to 158), in order.
std::span<const SystemLine> MainSystemList();
// The level-script systems that start-up registers after them (places 159 to 196).
std::span<const SystemLine> LevelScriptSystemList();

void RegisterAllSystems(ecs::SystemMgr& mgr);
void RegisterLevelScriptSystems(ecs::SystemMgr& mgr);

} // namespace registration
