/*
 * Connects camera components to the framebuffer set: they get four plain functions that create,
 * release, bind and unbind a framebuffer by its id. Each call looks the set up afresh through
 * GetFrameBufferMgr, so an override put in place or removed later takes effect without installing
 * again.
 */
#include "render/CameraFramebuffers.h"

#include "components/engine/CameraComponent.h"
#include "platform/GLContext.h"
#include "render/FrameBufferMgr.h"
#include "render/OpenGLContext.h"

#include <GL/glew.h>

#include <algorithm>

namespace render {

namespace {

// Not owned: whoever sets it keeps the object alive until the override is replaced or cleared.
FrameBufferMgr* g_Override = nullptr;

std::uint32_t Create(std::int32_t width, std::int32_t height) {
    FrameBufferMgr* mgr = GetFrameBufferMgr();
    // With no framebuffer set the camera gets id 0, which in OpenGL names the default framebuffer.
    if (mgr == nullptr)
        return 0;
    // A camera made while the window is minimised (or before there is one)
    // still gets a framebuffer GL accepts.
    return static_cast<std::uint32_t>(mgr->CreateCameraFrameBuffer(std::max(width, 1), std::max(height, 1)));
}

void Release(std::uint32_t id) {
    if (FrameBufferMgr* mgr = GetFrameBufferMgr())
        mgr->ReleaseCameraFrameBuffer(static_cast<int>(id));
}

void Bind(std::uint32_t id) {
    if (FrameBufferMgr* mgr = GetFrameBufferMgr())
        mgr->BindById(static_cast<int>(id));
}

void Unbind(std::uint32_t id) {
    if (FrameBufferMgr* mgr = GetFrameBufferMgr())
        mgr->UnbindById(static_cast<int>(id));
}

} // namespace

FrameBufferMgr* GetFrameBufferMgr() {
    if (g_Override != nullptr)
        return g_Override;
    return g_OpenGLContext ? g_OpenGLContext->GetFrameBufferMgr() : nullptr;
}

void SetFrameBufferMgrOverride(FrameBufferMgr* mgr) { g_Override = mgr; }

void InstallCameraFramebuffers() { components::SetCameraFramebufferFactory({&Create, &Release, &Bind, &Unbind}); }

// GLEW keeps glGenBuffers as a function pointer that stays null until its loading has run, so it
// stands for the entry points as a whole.
bool GlReady() { return platform::CurrentGLContext() != nullptr && glGenBuffers != nullptr; }

} // namespace render
