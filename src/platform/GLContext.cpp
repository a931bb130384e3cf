/*
 * Creates, selects, presents and deletes OpenGL contexts through SDL for windows found by their
 * handle. A device context is no resource of its own but just that handle, so creating, selecting
 * and swapping look the window up again and fail once it is gone.
 */
#include "platform/GLContext.h"

#include "platform/LeakCheck.h"
#include "platform/SdlVideo.h"
#include "platform/WindowRegistry.h"

namespace platform {

DeviceContext GetDeviceContext(WindowHandle window) {
    return detail::FindWindow(window) != nullptr ? DeviceContext{window} : DeviceContext{};
}

// Only checks the pair; there is nothing to free.
bool ReleaseDeviceContext(WindowHandle window, DeviceContext dc) {
    return dc.window == window && detail::FindWindow(window) != nullptr;
}

bool GetCurrentDisplayMode(DisplayMode& mode) {
    SDL_DisplayMode m{};
    if (!detail::EnsureVideo() || SDL_GetCurrentDisplayMode(0, &m) != 0) {
        return false;
    }
    mode = {m.w, m.h, m.refresh_rate};
    return true;
}

GLContextHandle CreateGLContext(DeviceContext dc, int major, int minor, GLProfile profile) {
    detail::WindowRecord* rec = detail::FindWindow(dc.window);
    if (rec == nullptr) {
        return nullptr;
    }
    // SDL keeps these attributes for later contexts, so both branches set all three. Otherwise a
    // request for any profile that follows a core one would still ask for core.
    if (profile == GLProfile::Core) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    } else {
        // SDL's defaults: no version or profile attributes reach the driver.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    GLContextHandle context = SDL_GL_CreateContext(rec->sdl);
    if (context != nullptr)
        KeepGlDriverMapped();
    return context;
}

bool MakeGLContextCurrent(DeviceContext dc, GLContextHandle context) {
    // Releasing needs no live window of ours, so SDL's current window is passed along with the
    // null context.
    if (!dc && context == nullptr) {
        return detail::EnsureVideo() && SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
    }
    detail::WindowRecord* rec = detail::FindWindow(dc.window);
    // A window with a null context is refused here; it does not release the current context.
    if (rec == nullptr || context == nullptr) {
        return false;
    }
    return SDL_GL_MakeCurrent(rec->sdl, context) == 0;
}

// The handle is dead after a true result and must not be used again.
bool DeleteGLContext(GLContextHandle context) {
    if (context == nullptr) {
        return false;
    }
    SDL_GL_DeleteContext(context);
    return true;
}

GLContextHandle CurrentGLContext() { return SDL_GL_GetCurrentContext(); }

bool SwapBuffers(DeviceContext dc) {
    detail::WindowRecord* rec = detail::FindWindow(dc.window);
    if (rec == nullptr) {
        return false;
    }
    SDL_GL_SwapWindow(rec->sdl);
    return true;
}

void* GetGLProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

} // namespace platform
