#include "registration/SystemRegistration.h"

#include "audio/SoundHandlers.h"
#include "audio/SoundSubSystems.h"
#include "audio/SoundSystem.h"
#include "components/systems/TimerUpdateSystem.h"
#include "core/transform/TransformSystems.h"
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
    LINE(126, SoundSystem),
    LINE(127, Sound_Setting),
    LINE(128, Sound2D_EntityLoop),
    LINE(129, Sound2D_EntityOneShot),
    LINE(130, Sound3D_EntityLoop),
    LINE(131, Sound3D_EntityOneShot),
    LINE(132, Sound3D_EntityListenerUpdate),
    LINE(133, Sound3D_EntityUpdatePosition),
    LINE(134, Sound_EntityStop),
    LINE(135, Sound_EntityMute),
    LINE(136, Sound_EntityUnMute),
    LINE(137, Sound_EntityPause),
    LINE(138, Sound_EntityUnPause),
    LINE(139, Sound2D_HandlePlayOneShot),
    LINE(140, Sound2D_HandlePlayLoop),
    LINE(141, Sound2D_HandleFadeInOneShotSound),
    LINE(142, Sound2D_HandleFadeInLoopSound),
    LINE(143, Sound3D_HandlePlayOneShot),
    LINE(144, Sound3D_HandlePlayLoop),
    LINE(145, Sound3D_HandleFadeInOneShotSound),
    LINE(146, Sound3D_HandleFadeInLoopSound),
    LINE(147, Sound_HandleStopSound),
    LINE(148, Sound_HandleMuteSound),
    LINE(149, Sound_HandleUnMuteSound),
    LINE(150, Sound_HandlePauseSound),
    LINE(151, Sound_HandleUnPauseSound),
    LINE(152, Sound_HandleUnPauseAll),
    LINE(153, Sound_HandlePauseAll),
    LINE(154, Sound_HandleStopAllSound),
    LINE(155, Sound_HandleFadeOutAllSound),
    LINE(156, Sound_HandleFadeOutSound),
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
