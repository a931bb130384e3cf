#pragma once

#include "components/Guid.h"
#include "components/engine/CameraComponent.h"
#include "components/engine/LightComponent.h"
#include "core/math/Color.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"
#include "resources/Mesh.h"
#include "resources/ResourceMgr.h"
#include "render/InstanceGroups.h"
#include "render/ScenePasses.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// A uniform buffer at a fixed binding point.
struct UniformBuffer {
    GLuint buffer = 0;
    std::uint32_t binding = 0;
};

// The 3-D frame. Every frame it picks the camera that gathering and culling
// use, gathers what that camera sees into instance groups, renders every
// active camera into its own framebuffer and then gives each its bloom. It
// owns the uniform buffers through which light data reaches the shaders
// (bindings 0 to 5) and the built-in meshes.
struct MeshRenderingSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("MeshRenderingSystem"), "MeshRenderingSystem");
    using Required = ecs::ComponentList<TransformComponent>;

    static constexpr int kMaxLights = 30;
    // Light-space matrices: six per light.
    static constexpr int kMaxLightMatrices = kMaxLights * 6;
    // The binding points of the uniform buffers, and their sizes in bytes.
    enum Binding : std::uint32_t {
        kLightParamsBinding = 0,     // 30 x (vec4, vec4)
        kLightPositionsBinding = 1,  // 30 x vec4
        kLightDirectionsBinding = 2, // 30 x vec4
        kLightColorsBinding = 3,     // 30 x vec4
        kLightMatricesBinding = 4,   // 180 x mat4
        kReservedBinding = 5,        // allocated and bound, never written
    };
    static constexpr std::array<GLsizeiptr, 6> kBufferBytes{960, 480, 480, 480, 11520, 20000};
    // Squared distance beyond which gathered meshes are left out (22 units).
    static constexpr float kFarLimitSquared = 484.0f;

    // Builds the six buffer names and the light arrays, then Init.
    MeshRenderingSystem();

    // The built-in meshes, then each uniform buffer sized and bound to its
    // binding point. Without a current OpenGL context nothing is made and the
    // frame draws nothing.
    void Init();
    void Update();
    void PostUpdate() {}
    // Deletes the six uniform buffers, then the built-in meshes.
    void Exit();

    // The frame's steps.
    void FindActiveCamera();
    void GatherMeshInstances();
    void UpdateParticleEmitters();
    void RenderCameras();
    void ApplyBloomPerCamera();
    // What the passes read of a camera (its projection may raise its zFar).
    static PassCamera MakePassCamera(CameraComponent& camera);
    LightUniformBuffers LightBuffers() const;

    // Calls f(entity, camera) for every active camera entity whose camera is
    // active, in visiting order (archetypes in query order, entities in
    // archetype order).
    template <class F>
    void ForEachActiveCamera(F&& f);

    InstanceGroups instanceGroups;
    InstanceGroups shadowCasterGroups;
    InstanceGroups overdrawGroups;
    std::array<UniformBuffer, 6> uniformBuffers{};
    // The passes and what they keep between frames: the light arrays and
    // count, the shadow pass counter, the sky's rotation.
    ScenePasses passes;

    // The camera that gathering and culling use this frame: the last active
    // one visited, with its transform and position; null and (0, 0, 0) when
    // no camera qualified. Valid during Update only.
    CameraComponent* activeCamera = nullptr;
    TransformComponent* activeCameraTransform = nullptr;
    Vector3 camPos{0.0f, 0.0f, 0.0f};

    // True once Init has made the GL objects.
    bool initialised = false;
    // The window is cleared at the frame's start only when no active camera
    // will cover it with its picture (true: every frame; the pixels are the
    // same).
    bool clearCoveredWindow = false;

private:
    ecs::QueryFilter& CameraQuery();
    ecs::QueryFilter m_CameraQuery;
    bool m_CameraQueryBuilt = false;
};

template <class F>
void MeshRenderingSystem::ForEachActiveCamera(F&& f) {
    ecs::ForEachEntity<CameraComponent>(*archetypeMgr, CameraQuery(), [&](ecs::EntityId id, CameraComponent& camera) {
        if (camera.active)
            f(id, camera);
    });
}

// The per-frame light system: visits every active light entity; the light
// data itself is gathered by the shadow pass.
struct LightSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("LightSystem"), "LightSystem");
    using Required = ecs::ComponentList<TransformComponent, LightComponent>;

    void Update();
};

// The window's client size (0 by 0 while there is no window).
int WindowClientWidth();
int WindowClientHeight();
