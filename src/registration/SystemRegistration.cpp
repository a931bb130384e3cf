#include "registration/SystemRegistration.h"

#include "components/systems/TimerUpdateSystem.h"
#include "core/transform/TransformSystems.h"
#include "game/ui/GameUISystem.h"
#include "game/ui/ImageScrollingSystem.h"
#include "game/ui/PauseSystems.h"
#include "render/CameraSystem.h"
#include "render/DrawSwap.h"
#include "render/MeshRenderingSystem.h"
#include "render/UIRenderingSystem.h"
#include "resources/ResourceMgr_EntityCreated.h"

#include <array>

namespace registration {

namespace {

template <class T>
void RegisterOne(ecs::SystemMgr& mgr) {
    mgr.RegisterSystem<T>();
}

template <class T>
constexpr ecs::TypeId TriggerOf() {
    if constexpr (requires { typename T::Trigger; })
        return T::Trigger::record.typeId;
    else
        return 0;
}

// LINE(position, T) adds system T at its place in the run order.
#define LINE(POSITION, T) SystemLine{POSITION, #T, &T::record, &RegisterOne<T>, TriggerOf<T>()}

// Places 1 to 158.
const std::array kMain{
    LINE(1, DrawSwap),
    LINE(2, ResourceMgr_EntityCreated),
    LINE(3, HierarchyDeletionSystem),
    LINE(4, UpdateTimerSystem),
    LINE(6, UpdateTransformSystem),
    LINE(7, HierarchyTransformSystem),
    LINE(33, GameUISystem),
    LINE(79, LightSystem),
    LINE(80, CameraSystem),
    LINE(81, MeshRenderingSystem),
    LINE(100, ImageScrollingSystem),
    LINE(104, UIRenderingSystem),
    LINE(157, HandlePauseGame),
    LINE(158, HandleUnpauseGame),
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
