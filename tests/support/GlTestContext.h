#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace testsupport {

// A hidden SDL window with an OpenGL 4.5 core context made current and GLEW
// loaded. Tests that need GL make one (or use the GlTest fixture) and check
// Ok(); REQUIRE_GL() turns a missing context into a skip on a developer's
// machine and a failure when CI is "true".
class GlTestContext {
public:
    explicit GlTestContext(int width = 640, int height = 360);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool Ok() const { return m_Context != nullptr; }
    // Why the context could not be made (empty when Ok()).
    const std::string& Error() const { return m_Error; }
    SDL_Window* Window() const { return m_Window; }
    // Makes this context current again (another test may have made its own).
    void MakeCurrent() const;

private:
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_SdlStarted = false;
    std::string m_Error;
};

// True when a missing window or GL context must fail the test (CI=true).
bool GlRequired();

// Drains glGetError and returns every error code seen (empty: no error).
std::vector<GLenum> GlErrors();

// Reads one RGBA8 pixel of the bound read framebuffer.
std::array<std::uint8_t, 4> ReadPixel(int x, int y);

// A fixture with one context per test suite, made current before each test.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static GlTestContext* s_Gl;
};

} // namespace testsupport

// Use first in a test body (or SetUp) of a test that cannot run without the
// display: when `ok` is false the test ends, skipped on a developer's machine
// and failed when CI is "true". `message` is streamed into either, e.g.
//   REQUIRE_DISPLAY(window != kNoWindow, "no window: " << SDL_GetError());
#define REQUIRE_DISPLAY(ok, message)                                             \
    do {                                                                         \
        if (!(ok)) {                                                             \
            if (::testsupport::GlRequired()) {                                   \
                GTEST_FAIL() << message;                                         \
            } else {                                                             \
                GTEST_SKIP() << message;                                         \
            }                                                                    \
        }                                                                        \
    } while (0)

// REQUIRE_DISPLAY for a GlTestContext.
#define REQUIRE_GL(ctx) REQUIRE_DISPLAY((ctx).Ok(), "no OpenGL 4.5 context: " << (ctx).Error())
