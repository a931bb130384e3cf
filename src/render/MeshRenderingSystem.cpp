/*
 * Drives the mesh renderer's frame: it owns the uniform buffers, picks the active camera, gathers
 * instances once, then draws that one set of groups for every active camera. Culling therefore
 * follows the chosen gameplay camera, even for the pictures of the others. Update relies on a
 * fixed order of gather, draw, clear, then bloom, and does nothing until Init has succeeded with
 * OpenGL ready.
 */
#include "render/MeshRenderingSystem.h"

#include "core/Window.h"
#include "platform/GLError.h"
#include "render/CameraFramebuffers.h"
#include "render/CameraSystem.h"
#include "resources/PrimitiveMeshes.h"

int WindowClientWidth() { return g_Window ? g_Window->GetWidth() : 0; }
int WindowClientHeight() { return g_Window ? g_Window->GetHeight() : 0; }

MeshRenderingSystem::MeshRenderingSystem() {
    // The buffer names must exist before Init binds them. Without OpenGL both steps are skipped
    // and `initialised` is not set by Init, so Update and Exit return at once.
    if (render::GlReady()) {
        for (UniformBuffer& ub : uniformBuffers) {
            CheckGLError();
            glGenBuffers(1, &ub.buffer);
        }
    }
    Init();
}

void MeshRenderingSystem::Init() {
    if (!render::GlReady())
        return;
    InitPrimitiveMeshes();
    // The array index is also the binding point and picks the size from kBufferBytes, so the order
    // of uniformBuffers must match the binding constants used by LightBuffers.
    for (std::uint32_t binding = 0; binding < uniformBuffers.size(); ++binding) {
        UniformBuffer& ub = uniformBuffers[binding];
        ub.binding = binding;
        CheckGLError();
        glBindBuffer(GL_UNIFORM_BUFFER, ub.buffer);
        CheckGLError();
        // A null pointer reserves the storage without filling it; the contents are undefined until
        // a later upload.
        glBufferData(GL_UNIFORM_BUFFER, kBufferBytes[binding], nullptr, GL_STATIC_DRAW);
        CheckGLError();
        glBindBufferBase(GL_UNIFORM_BUFFER, ub.binding, ub.buffer);
        CheckGLError();
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    initialised = true;
}

void MeshRenderingSystem::Exit() {
    if (!initialised)
        return;
    for (UniformBuffer& ub : uniformBuffers) {
        CheckGLError();
        glDeleteBuffers(1, &ub.buffer);
        ub.buffer = 0;
    }
    DeletePrimitiveMeshes();
    initialised = false;
}

// The filter is built on first use and kept, so the required bits are set only once.
ecs::QueryFilter& MeshRenderingSystem::CameraQuery() {
    if (!m_CameraQueryBuilt) {
        ecs::SetSignatureBits<CameraComponent>(m_CameraQuery.required);
        m_CameraQueryBuilt = true;
    }
    return m_CameraQuery;
}

// The pointers lead into component storage and are meant for one frame only; Update sets them back
// to null at its end. With no camera found, camPos falls back to the origin.
void MeshRenderingSystem::FindActiveCamera() {
    const ecs::EntityId id = render::FindGameplayCamera(*archetypeMgr);
    activeCamera = id != ecs::kNoEntity ? GetComponent<CameraComponent>(id) : nullptr;
    activeCameraTransform = id != ecs::kNoEntity ? GetComponent<TransformComponent>(id) : nullptr;
    camPos = activeCameraTransform != nullptr ? activeCameraTransform->Position : Vector3(0.0f, 0.0f, 0.0f);
}

void MeshRenderingSystem::Update() {
    if (!initialised)
        return;
    CheckGLError();
    glEnable(GL_DEPTH_TEST);
    CheckGLError();
    glEnable(GL_CULL_FACE);
    CheckGLError();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    FindActiveCamera();
    // An active camera's picture goes over the whole window at the end of
    // the frame (the user interface's composite).
    if (activeCamera == nullptr || clearCoveredWindow) {
        CheckGLError();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    CheckGLError();
    glViewport(0, 0, WindowClientWidth(), WindowClientHeight());

    GatherMeshInstances();
    UpdateParticleEmitters();
    RenderCameras();
    // Cleared only after RenderCameras, because every camera draws from the same groups; left
    // filled, they would add this frame's instances to the next.
    instanceGroups.clear();
    shadowCasterGroups.clear();
    overdrawGroups.clear();
    ApplyBloomPerCamera();

    activeCamera = nullptr;
    activeCameraTransform = nullptr;
}

void MeshRenderingSystem::RenderCameras() {
    const auto width = static_cast<float>(WindowClientWidth());
    const auto height = static_cast<float>(WindowClientHeight());
    FrameBufferMgr* frameBuffers = render::GetFrameBufferMgr();
    const LightUniformBuffers buffers = LightBuffers();
    ForEachActiveCamera([&](ecs::EntityId, CameraComponent& camera) {
        // The size is set before MakePassCamera copies the camera's matrices, so the copy is taken
        // with the current window size in place.
        camera.SetViewportSize(width, height);
        const PassCamera view = MakePassCamera(camera);
        // Shadow maps come before BindFramebuffer because they are drawn into a different
        // framebuffer; the camera's own is bound and cleared afterwards, ready for the passes
        // below. Without a framebuffer manager, shadows and lit meshes are skipped but overdraw,
        // skybox and particles still run.
        if (frameBuffers != nullptr)
            passes.RenderShadowMaps(*archetypeMgr, view, *frameBuffers, buffers, shadowCasterGroups,
                                    WindowClientWidth(), WindowClientHeight());
        camera.BindFramebuffer();
        camera.Clear();
        if (frameBuffers != nullptr)
            passes.RenderMeshInstances(view, *frameBuffers, instanceGroups);
        passes.RenderOverdraw(view, overdrawGroups);
        passes.RenderSkybox(*archetypeMgr, view);
        passes.RenderParticles(*archetypeMgr, view);
        camera.UnbindFramebuffer();
    });
}

void LightSystem::Update() {
    ecs::ForEachEntity<TransformComponent, LightComponent>(*archetypeMgr, record.filter,
                                                            [](ecs::EntityId, TransformComponent&, LightComponent&) {});
}
