#include "render/OpenGLContext.h"

#include "platform/SharedLibrary.h"

#include <GL/glew.h>

#include <iostream>

std::unique_ptr<OpenGLContext> g_OpenGLContext;

OpenGLContext::OpenGLContext(platform::WindowHandle window) : m_Window(window) {
    std::cerr << "Initializing Rendering Environment..." << std::endl;
    const bool current = CreateWGLContext();
    glClearColor(0.5f, 0.0f, 0.0f, 1.0f);

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW built for GLX reports "no GLX display" under EGL after it has
    // loaded the GL entry points; that counts as success.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        std::cerr << "glewInit() failed!" << std::endl;
    } else {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        std::cerr << "Initializing OpenGL successful" << std::endl;
        std::cerr << "OpenGL version: " << (version != nullptr ? version : "") << std::endl;
        // GLEW's version flags only say that the entry points resolved; the
        // context itself tells its version.
        GLint major = 0;
        GLint minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        m_Loaded = current && (major > 4 || (major == 4 && minor >= 5));
    }

    // Without GL loaded there are no entry points to make framebuffers with.
    if (m_Loaded) {
        m_FrameBuffers = std::make_unique<FrameBufferMgr>();
    }

    m_RenderDocApi = HookRenderDoc(kRenderDocLibrary, kRenderDocApiVersion);
}

OpenGLContext::~OpenGLContext() {
    std::cerr << "Shutting down OpenGL..." << std::endl;
    m_FrameBuffers.reset();
    if (m_RenderingContext != nullptr) {
        platform::MakeGLContextCurrent({}, nullptr);
        platform::DeleteGLContext(m_RenderingContext);
        m_RenderingContext = nullptr;
    }
    if (m_DeviceContext) {
        platform::ReleaseDeviceContext(m_Window, m_DeviceContext);
    }
    std::cerr << "Shutting down OpenGL successful" << std::endl;
}

bool OpenGLContext::CreateWGLContext() {
    m_DeviceContext = platform::GetDeviceContext(m_Window);
    platform::DisplayMode mode;
    if (!platform::GetCurrentDisplayMode(mode)) {
        return false;
    }
    // The pixel format came with the window. Ask for 4.5 core first; a driver
    // that cannot give it still gets its default context, as a driver
    // without versioned contexts would.
    m_RenderingContext = platform::CreateGLContext(m_DeviceContext, 4, 5, platform::GLProfile::Core);
    if (m_RenderingContext == nullptr) {
        m_RenderingContext = platform::CreateGLContext(m_DeviceContext, 0, 0, platform::GLProfile::Any);
    }
    if (m_RenderingContext == nullptr) {
        platform::ReleaseDeviceContext(m_Window, m_DeviceContext);
        return false;
    }
    if (!platform::MakeGLContextCurrent(m_DeviceContext, m_RenderingContext)) {
        platform::DeleteGLContext(m_RenderingContext);
        m_RenderingContext = nullptr;
        platform::ReleaseDeviceContext(m_Window, m_DeviceContext);
        return false;
    }
    return true;
}

void* HookRenderDoc(const char* library, int version) {
    // The library stays loaded: the API table lives inside it.
    void* handle = platform::OpenSharedLibrary(library);
    using GetApi = int (*)(int version, void** api);
    auto getApi = reinterpret_cast<GetApi>(platform::SharedLibrarySymbol(handle, "RENDERDOC_GetAPI"));
    if (getApi == nullptr) {
        platform::CloseSharedLibrary(handle);
        return nullptr;
    }
    void* api = nullptr;
    getApi(version, &api);
    return api;
}
