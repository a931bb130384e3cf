/*
 * Creates a GL context on a small window and checks what it reports, the state it starts with, how
 * repeated GL errors are printed, and what its destruction leaves behind. It then covers the
 * failing paths: a window that no longer exists, and a RenderDoc hook that finds no library or no
 * entry point. Messages are compared through captured output, so the order of capture, action and
 * read-back matters.
 */
#include "render/OpenGLContext.h"

#include "SmallWindowFixture.h"
#include "support/GlTestContext.h"

#include <GL/glew.h>

#include <gmock/gmock.h>

namespace {

using namespace platform;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class OpenGLContextTest : public SmallWindowFixture {};

TEST_F(OpenGLContextTest, MakesA45CoreContextCurrentAndReportsIt) {
    ::testing::internal::CaptureStderr();
    // Held by pointer so that the test can destroy it at a chosen moment, once while deciding
    // whether GL is available and once to capture the shutdown messages.
    auto context = std::make_unique<OpenGLContext>(m_Window);
    const std::string startup = ::testing::internal::GetCapturedStderr();
    // A context that did not load is dropped, so the null pointer is what tells the next check
    // that no usable GL exists here.
    if (!context->IsLoaded()) {
        context.reset();
    }
    REQUIRE_DISPLAY(context != nullptr, "no OpenGL 4.5 context: " << startup);
    EXPECT_THAT(startup, StartsWith("Initializing Rendering Environment...\n"
                                    "Initializing OpenGL successful\n"
                                    "OpenGL version: "));
    EXPECT_THAT(startup, HasSubstr(reinterpret_cast<const char*>(glGetString(GL_VERSION))));
    EXPECT_EQ(CurrentGLContext(), context->GetRenderingContext());
    EXPECT_EQ(context->GetDeviceContext(), GetDeviceContext(m_Window));
    EXPECT_EQ(context->GetRenderDocApi(), nullptr); // no RenderDoc here

    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Joining the two numbers lets newer versions pass as well: 4.5 gives 45 and 4.6 gives 46.
    EXPECT_GE(major * 10 + minor, 45);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.5f);
    EXPECT_FLOAT_EQ(clear[1], 0.0f);
    EXPECT_FLOAT_EQ(clear[2], 0.0f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); // nothing left behind by the loader
    EXPECT_TRUE(SwapBuffers(context->GetDeviceContext()));

    // An error is printed once, then the flag is clear.
    glTexParameteri(GL_TEXTURE_2D, 0x7FFF, 0);
    ::testing::internal::CaptureStdout();
    // 0x7FFF is not a texture parameter name, so GL records GL_INVALID_ENUM, which is 1280. The
    // first check reads and thereby clears it; the second finds nothing to print.
    CheckGLError();
    CheckGLError();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "OpenGL Error 1280\n");
    // One that comes back every frame is shown ten times in all, then counted.
    ::testing::internal::CaptureStdout();
    for (int frame = 0; frame < 25; ++frame) {
        glTexParameteri(GL_TEXTURE_2D, 0x7FFF, 0);
        CheckGLError();
    }
    std::string repeated;
    // Builds nine plain lines; the closing line is added in the comparison. The 25 errors
    // therefore give ten lines, and the other 15 print nothing.
    for (int shown = 1; shown < 10; ++shown)
        repeated += "OpenGL Error 1280\n";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              repeated + "OpenGL Error 1280 keeps coming; the rest are counted\n");

    ::testing::internal::CaptureStderr();
    context.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Shutting down OpenGL...\nShutting down OpenGL successful\n");
    EXPECT_EQ(CurrentGLContext(), nullptr);
}

TEST_F(OpenGLContextTest, AWindowThatIsGoneGivesNoContextAndNoLoadedGL) {
    // The current context is released first, so that nothing is still bound to the window when it
    // is destroyed.
    MakeGLContextCurrent({}, nullptr);
    DestroyWindow(m_Window);
    ::testing::internal::CaptureStderr();
    {
        OpenGLContext context(m_Window);
        EXPECT_FALSE(context.IsLoaded());
        EXPECT_EQ(context.GetRenderingContext(), nullptr);
        // Asking again by hand must fail as well, since the window handle no longer names a
        // window.
        EXPECT_FALSE(context.CreateWGLContext());
    }
    // Read after the inner block has closed, so the destructor's shutdown message is included even
    // though no context was ever made.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("glewInit() failed!\n"));
    EXPECT_THAT(err, HasSubstr("Shutting down OpenGL successful\n"));
}

TEST(RenderDocHookTest, IsSilentWithoutTheLibraryOrItsEntryPoint) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(HookRenderDoc("libvelmorane-no-such-library.so", OpenGLContext::kRenderDocApiVersion), nullptr);
    // The maths library can be loaded but has no RenderDoc entry point, so this reaches the second
    // way to fail; the name before it fails at loading.
    EXPECT_EQ(HookRenderDoc("libm.so.6", OpenGLContext::kRenderDocApiVersion), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
