#include "registration/SystemRegistration.h"

#include <array>

namespace registration {

namespace {

template <class T>
void RegisterOne(ecs::SystemMgr& mgr) {
    mgr.RegisterSystem<T>();
}

// LINE(position, T) adds system T at its place in the run order.
#define LINE(POSITION, T) SystemLine{POSITION, #T, &T::record, &RegisterOne<T>}

// Places 1 to 158. No system of the run order is built yet.
const std::array<SystemLine, 0> kMain{};

// Places 159 to 196.
const std::array<SystemLine, 0> kLevelScript{};

#undef LINE

void RegisterList(ecs::SystemMgr& mgr, std::span<const SystemLine> lines) {
    for (const SystemLine& line : lines)
        line.registerType(mgr);
}

} // namespace

std::span<const SystemLine> MainSystemList() { return kMain; }
std::span<const SystemLine> LevelScriptSystemList() { return kLevelScript; }

void RegisterAllSystems(ecs::SystemMgr& mgr) { RegisterList(mgr, kMain); }
void RegisterLevelScriptSystems(ecs::SystemMgr& mgr) { RegisterList(mgr, kLevelScript); }

} // namespace registration
