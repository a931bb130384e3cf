// The mesh renderer's gathering steps and bloom, around the passes of
// ScenePasses.
#include "render/MeshRenderingSystem.h"

#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "components/particles/ParticleSystemComponent.h"
#include "ecs/EntityLoop.h"
#include "render/CameraFramebuffers.h"

// Copies the camera's state into a plain value, so the passes work from one fixed view. A later
// change to the component, such as a new viewport size, does not show until the next call.
PassCamera MeshRenderingSystem::MakePassCamera(CameraComponent& camera) {
    PassCamera view;
    view.projection = camera.GetProjectionMatrix();
    view.view = camera.GetViewMatrix();
    view.position = camera.GetPosition();
    view.right = camera.GetRight();
    view.up = camera.GetUp();
    view.forward = camera.GetForward();
    view.zNear = camera.zNear;
    view.zFar = camera.zFar;
    view.perspective = camera.perspective;
    view.framebufferId = static_cast<int>(camera.GetFramebufferId());
    return view;
}

LightUniformBuffers MeshRenderingSystem::LightBuffers() const {
    // The buffers are matched to the result's fields by position: parameters, positions,
    // directions, colours, matrices.
    return {uniformBuffers[kLightParamsBinding].buffer, uniformBuffers[kLightPositionsBinding].buffer,
            uniformBuffers[kLightDirectionsBinding].buffer, uniformBuffers[kLightColorsBinding].buffer,
            uniformBuffers[kLightMatricesBinding].buffer};
}

void MeshRenderingSystem::GatherMeshInstances() {
    // Without a camera nothing is culled; nothing is drawn either, since no
    // camera renders this frame.
    CullCamera cull;
    // Both pointers are needed, as the cone test mixes the camera's forward vector with its
    // transform's world position.
    if (activeCamera != nullptr && activeCameraTransform != nullptr) {
        cull.present = true;
        cull.camPos = camPos;
        cull.worldPosition = activeCameraTransform->GetWorldPosition();
        cull.forward = activeCamera->GetForward();
        cull.farLimit = kFarLimitSquared;
    }
    // Holds references, so gathering writes straight into the system's own tables, which Update
    // empties after the cameras are drawn.
    const MeshGroupTables tables{instanceGroups, shadowCasterGroups, overdrawGroups};
    // Local to the call, so no model pointer is carried over from one frame to the next.
    ModelLookup models;
    ecs::QueryFilter filter;
    if (!BuildPassQuery<TransformComponent, MeshComponent>(filter))
        return;
    ecs::ForEachEntity<TransformComponent, MeshComponent>(
        *archetypeMgr, filter, [&](ecs::EntityId id, TransformComponent& transform, MeshComponent& mesh) {
            // The overdraw component is looked up per entity rather than required by the query, so
            // meshes without one are still gathered.
            GatherMeshInstance(tables, cull, transform, mesh, GetComponent<OverdrawComponent>(id),
                               models.Find(mesh.MeshID));
        });
}

// Passes instanceGroups to each emitter's update, so it has to run while the frame's groups are
// filled: after GatherMeshInstances and before Update clears them.
void MeshRenderingSystem::UpdateParticleEmitters() {
    ecs::QueryFilter filter;
    if (!BuildPassQuery<ParticleSystemComponent>(filter))
        return;
    ecs::ForEachEntity<ParticleSystemComponent>(
        *archetypeMgr, filter, [&](ecs::EntityId id, ParticleSystemComponent& emitter) {
            passes.UpdateParticleEmitter(emitter, GetComponent<TransformComponent>(id), instanceGroups);
        });
}

// Runs once all cameras have been drawn, since bloom works from each camera's framebuffer, named
// here by its id. Without a framebuffer manager the step is skipped.
void MeshRenderingSystem::ApplyBloomPerCamera() {
    FrameBufferMgr* frameBuffers = render::GetFrameBufferMgr();
    if (frameBuffers == nullptr)
        return;
    ForEachActiveCamera([&](ecs::EntityId, CameraComponent& camera) {
        passes.RenderBloom(*frameBuffers, static_cast<int>(camera.GetFramebufferId()));
    });
}
