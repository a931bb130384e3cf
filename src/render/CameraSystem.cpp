/*
 * Refreshes the view matrices of active cameras and passes their positions to the lit shader
 * programs; a separate lookup picks one active camera as the player's view. Both walk the entities
 * with ForEachEntity and let the last active camera win.
 */
#include "render/CameraSystem.h"

#include "ecs/EntityLoop.h"
#include "resources/ShaderMgr.h"

void CameraSystem::Update() {
    ecs::ForEachEntity<TransformComponent, CameraComponent>(
        *archetypeMgr, record.filter, [](ecs::EntityId, TransformComponent& transform, CameraComponent& camera) {
            if (!camera.active)
                return;
            camera.UpdateViewMatrix(transform);
            for (const int32_t id : {ShaderMgr::kPBR, ShaderMgr::kHologram}) {
                // A program that is not found is skipped, and the other one still gets the
                // position.
                if (ShaderResource* shader = ShaderMgr::GetShader(id)) {
                    shader->Use();
                    shader->SetVec3("camPos", transform.Position);
                }
            }
        });
}

namespace render {

ecs::EntityId FindGameplayCamera(ecs::ArchetypeMgr& archetypes) {
    ecs::QueryFilter cameras;
    // Only the camera component is required, so unlike in Update an entity without a transform can
    // be found too.
    ecs::SetSignatureBits<CameraComponent>(cameras.required);
    ecs::EntityId found = ecs::kNoEntity;
    ecs::ForEachEntity<CameraComponent>(archetypes, cameras, [&](ecs::EntityId id, CameraComponent& camera) {
        if (camera.active)
            found = id;
    });
    return found;
}

} // namespace render
