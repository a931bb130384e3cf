#pragma once

#include "platform/GLContext.h"
#include "platform/GLError.h"
#include "render/FrameBufferMgr.h"

#include <memory>

// The window's OpenGL 4.5 rendering context: made current on the main thread
// with the entry points loaded through GLEW, the framebuffer set every render
// pass draws into, and the RenderDoc in-application API hooked when its
// library is present. One exists from start-up to
// shut-down, held by g_OpenGLContext.
class OpenGLContext {
public:
    // Prints "Initializing Rendering Environment...", makes the context for
    // the window and loads GL; IsLoaded tells whether that worked.
    explicit OpenGLContext(platform::WindowHandle window);
    // Prints "Shutting down OpenGL..." and "Shutting down OpenGL successful"
    // around deleting the context.
    ~OpenGLContext();
    OpenGLContext(const OpenGLContext&) = delete;
    OpenGLContext& operator=(const OpenGLContext&) = delete;

    // Fetches the device context and makes a 4.5 core context current (or,
    // when the driver refuses that, whatever context it gives). True when a
    // context is current.
    bool CreateWGLContext();

    // True when a context is current and GLEW has loaded OpenGL 4.5: only then
    // may GL entry points beyond 1.1 be called.
    bool IsLoaded() const { return m_Loaded; }

    platform::DeviceContext GetDeviceContext() const { return m_DeviceContext; }
    platform::GLContextHandle GetRenderingContext() const { return m_RenderingContext; }
    void* GetRenderDocApi() const { return m_RenderDocApi; }
    // The framebuffer set; null when GL could not be loaded.
    FrameBufferMgr* GetFrameBufferMgr() const { return m_FrameBuffers.get(); }

    // The RenderDoc library looked for on this platform.
    static constexpr const char* kRenderDocLibrary = "librenderdoc.so";
    // RenderDoc API version 1.1.2.
    static constexpr int kRenderDocApiVersion = 10102;

private:
    // Created by the constructor once GL is loaded, and destroyed first by
    // the destructor, while the context is still current.
    std::unique_ptr<FrameBufferMgr> m_FrameBuffers;
    platform::WindowHandle m_Window = platform::kNoWindow;
    platform::DeviceContext m_DeviceContext{};
    platform::GLContextHandle m_RenderingContext = nullptr;
    void* m_RenderDocApi = nullptr;
    bool m_Loaded = false;
};

// The one context, empty until start-up makes it and again after shut-down.
extern std::unique_ptr<OpenGLContext> g_OpenGLContext;

// Loads the named RenderDoc library and asks its RENDERDOC_GetAPI entry for
// the API table of the given version. Null, silently, when the library is
// absent or has no such entry.
void* HookRenderDoc(const char* library, int version);
