/*
 * Tests the lifetime of the framebuffer set: a context that loaded GL creates it and destroys it
 * along with itself, and a context that could not load GL has none. Both tests capture stdout,
 * because the set's point shadow buffer prints a line when it is created and another when it is
 * destroyed.
 */
#include "render/OpenGLContext.h"

#include "SmallWindowFixture.h"
#include "support/GlTestContext.h"

#include <gmock/gmock.h>

namespace {

using namespace platform;

class ContextFrameBuffersTest : public SmallWindowFixture {};

TEST_F(ContextFrameBuffersTest, ContextOwnsTheFramebufferSetWhileItIsCurrent) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto context = std::make_unique<OpenGLContext>(m_Window);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // A context that did not load counts as none, so the null check below covers it and can show
    // the captured error text.
    if (!context->IsLoaded()) {
        context.reset();
    }
    REQUIRE_DISPLAY(context != nullptr, "no OpenGL 4.5 context: " << err);
    EXPECT_EQ(out, "DepthFrameBuffer_Sampler_CubemapArray created\n");
    FrameBufferMgr* set = context->GetFrameBufferMgr();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetMain().GetWidth(), 1024);
    EXPECT_EQ(glCheckNamedFramebufferStatus(set->GetBloom(10)->GetId(), GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // The set goes first, while GL still answers; then the context.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    context.reset();
    const std::string shutdownErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "DepthFrameBuffer_Sampler_CubemapArray destroyed\n");
    EXPECT_EQ(shutdownErr, "Shutting down OpenGL...\nShutting down OpenGL successful\n");
    EXPECT_EQ(CurrentGLContext(), nullptr);
}

TEST_F(ContextFrameBuffersTest, NoFramebufferSetWithoutLoadedGL) {
    // With the context released and the window gone, the constructor below cannot load GL and has
    // to end with IsLoaded() false.
    MakeGLContextCurrent({}, nullptr);
    DestroyWindow(m_Window);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        OpenGLContext context(m_Window);
        EXPECT_FALSE(context.IsLoaded());
        EXPECT_EQ(context.GetFrameBufferMgr(), nullptr);
    }
    ::testing::internal::GetCapturedStderr();
    // Empty output means no point shadow buffer was made, even briefly.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace
