#include "registration/SystemRegistration.h"

#include "components/systems/TimerUpdateSystem.h"
#include "core/transform/TransformSystems.h"
#include "physics/CollisionSystem.h"
#include "physics/MouseRaySystem.h"
#include "physics/PhysicsSystems.h"
#include "resources/ResourceMgr_EntityCreated.h"

#include <array>

namespace registration {

namespace {

// LINE(position, T) adds system T at its place in the run order.
#define LINE(POSITION, T) MakeSystemLine<T>(POSITION, #T)

// Places 1 to 158.
const std::array kMain{
    LINE(2, ResourceMgr_EntityCreated),
    LINE(3, HierarchyDeletionSystem),
    LINE(4, UpdateTimerSystem),
    LINE(6, UpdateTransformSystem),
    LINE(7, HierarchyTransformSystem),
    LINE(28, MouseRaySystem),
    LINE(72, PhysicsPreUpdate),
    LINE(73, PhysicsLoop),
    LINE(74, PhysicsPlayerInputSystem),
    LINE(75, PhysicsCalculationSystem),
    LINE(76, CollisionSystem),
    LINE(77, PhysicsApplySystem),
};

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
