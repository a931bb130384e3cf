/*
 * Creates and tears down the hidden window and GL context that the GL tests run on, and shares one
 * context among the tests of a suite. Construction goes through SDL, window, context and GLEW in
 * that order, and a failure at any step leaves an error text and a null context for the fixture to
 * turn into a skip or a failure.
 */
#include "support/GlTestContext.h"

#include "platform/LeakCheck.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {

// Does not throw on failure but returns early, so the destructor still runs and frees the window
// and SDL. m_Context is set only at the very end; until then each failing step has to delete the
// local context itself.
GlTestContext::GlTestContext(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_Error = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    m_SdlStarted = true;
    // Clears attributes left by earlier SDL users. They have to be set before the window is
    // created, since SDL picks the window's pixel format from them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    m_Window = SDL_CreateWindow("velmorane-test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_Window == nullptr) {
        m_Error = std::string("window: ") + SDL_GetError();
        return;
    }
    platform::KeepGlDriverMapped();
    SDL_GLContext context = SDL_GL_CreateContext(m_Window);
    if (context == nullptr) {
        m_Error = std::string("context: ") + SDL_GetError();
        return;
    }
    platform::KeepGlDriverMapped();
    if (SDL_GL_MakeCurrent(m_Window, context) != 0) {
        m_Error = std::string("make current: ") + SDL_GetError();
        SDL_GL_DeleteContext(context);
        return;
    }
    // Must be set before glewInit, so that GLEW loads entry points a core context does not
    // advertise in the old way.
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // Under EGL GLEW reports no GLX display but has loaded the entry points.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        m_Error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        SDL_GL_DeleteContext(context);
        return;
    }
    if (glCreateShader == nullptr) {
        m_Error = "GLEW loaded no entry points";
        SDL_GL_DeleteContext(context);
        return;
    }
    m_Context = context;
    GlErrors(); // glewInit may leave an enum error behind on a core context
}

GlTestContext::~GlTestContext() {
    // Undoes construction in reverse: the context goes before its window, and the window before
    // the video subsystem.
    if (m_Context != nullptr) {
        SDL_GL_MakeCurrent(m_Window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    }
    if (m_Window != nullptr) {
        SDL_DestroyWindow(m_Window);
    }
    if (m_SdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GlTestContext::MakeCurrent() const {
    if (m_Context != nullptr) {
        SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context));
    }
}

bool GlRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

std::vector<GLenum> GlErrors() {
    std::vector<GLenum> errors;
    // The limit keeps this from looping forever when glGetError never returns GL_NO_ERROR, as can
    // happen without a current context.
    for (int i = 0; i < 64; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) {
            break;
        }
        errors.push_back(e);
    }
    return errors;
}

std::array<std::uint8_t, 4> ReadPixel(int x, int y) {
    std::array<std::uint8_t, 4> rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

GlTestContext* GlTest::s_Gl = nullptr;

void GlTest::SetUpTestSuite() {
    if (s_Gl == nullptr) {
        s_Gl = new GlTestContext();
    }
}

void GlTest::TearDownTestSuite() {
    delete s_Gl;
    s_Gl = nullptr;
}

void GlTest::SetUp() {
    // Covers a derived fixture whose own SetUpTestSuite hides this one.
    if (s_Gl == nullptr) {
        s_Gl = new GlTestContext();
    }
    // Returns from SetUp when there is no context, and googletest then does not run the test body.
    REQUIRE_GL(*s_Gl);
    s_Gl->MakeCurrent();
    GlErrors();
}

} // namespace testsupport
