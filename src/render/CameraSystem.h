#pragma once

#include "components/engine/CameraComponent.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

// Every frame: the view matrix of each active camera from its transform, and
// the camera's position handed to the lit programs (PBR, then hologram) as
// "camPos". With several active cameras the last one visited leaves its
// position there. Cameras whose `active` is off keep their last view.
struct CameraSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("CameraSystem"), "CameraSystem");
    using Required = ecs::ComponentList<TransformComponent, CameraComponent>;

    void Update();
    void Exit() {}
};

namespace render {

// The camera the player looks through: the last active camera visited (the
// one whose picture goes over the window last and that the renderer gathers
// and culls the scene for). The renderer, the crosshair's tooltip and the
// use, pick and release actions all take their view from here. kNoEntity
// when no camera is active.
ecs::EntityId FindGameplayCamera(ecs::ArchetypeMgr& archetypes);

} // namespace render
