/*
 * Tests the renderer's framebuffers on a live GL context, reading sizes, formats and bindings back
 * from GL and not only from the wrappers' getters. Small query helpers do the reading; the tests
 * create a FrameBufferMgr or a single buffer, drive it and compare. Together they follow a buffer
 * from creation or first use through binding, growth and resizing to its release, and also cover a
 * creation that fails. Each test reads GlErrors near its end, so that GL errors raised along the
 * way come to light there.
 */
#include "render/FrameBufferMgr.h"

#include "support/GlTestContext.h"

#include <SDL2/SDL.h>

#include <gmock/gmock.h>

#include <string>

namespace {

using testsupport::GlErrors;
using testsupport::GlTest;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Lets a test compare all three dimensions at once. A plain 2D texture has depth 1, while a cube
// map array counts faces, so one cube map has depth 6.
struct Size {
    GLint width = 0;
    GLint height = 0;
    GLint depth = 0;
    bool operator==(const Size&) const = default;
};

// Asks for level 0 by texture name, which leaves every binding alone; several tests check bindings
// around these calls. A texture without storage reports 0.
Size TextureSize(GLuint texture) {
    Size s;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &s.width);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &s.height);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_DEPTH, &s.depth);
    return s;
}

// Gives the sized format GL holds, such as GL_RGBA16F, to show that a resize kept it.
GLint InternalFormat(GLuint texture) {
    GLint format = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

// The named query needs no bind, so it can run in the middle of a simulated pass.
bool Complete(GLuint framebuffer) {
    return glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The order is x, y, width, height.
std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// Signed like the camera ids, so the two compare directly; 0 is the window's framebuffer.
GLint BoundFramebuffer() {
    GLint id = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &id);
    return id;
}

class FrameBufferTest : public GlTest {};

TEST_F(FrameBufferTest, SetIsCompleteAtItsSizesAndAnnouncesThePointShadows) {
    testing::internal::CaptureStdout();
    FrameBufferMgr set;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DepthFrameBuffer_Sampler_CubemapArray created\n");
    EXPECT_THAT(GlErrors(), IsEmpty());

    EXPECT_TRUE(Complete(set.GetMain().GetId()));
    // Without a ResizeMain call the main buffer is 1024 x 1024.
    EXPECT_EQ(TextureSize(set.GetMain().GetColorTexture()), (Size{1024, 1024, 1}));
    EXPECT_EQ(InternalFormat(set.GetMain().GetColorTexture()), GL_RGBA16F);

    // Sizes halve with integer division, 960 to 30 across and 540, 270, 135, 67, 33, 16 down. Each
    // size after the first appears twice, which gives 1 + 5 * 2 = 11 levels. Valid indices are
    // therefore 0 to 10, and 11 and -1 must give null.
    const Size bloom[FrameBufferMgr::kBloomLevels] = {{960, 540, 1}, {480, 270, 1}, {480, 270, 1}, {240, 135, 1},
                                                      {240, 135, 1}, {120, 67, 1},  {120, 67, 1},  {60, 33, 1},
                                                      {60, 33, 1},   {30, 16, 1},   {30, 16, 1}};
    for (int i = 0; i < FrameBufferMgr::kBloomLevels; ++i) {
        const ColorFrameBuffer* level = set.GetBloom(i);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(Complete(level->GetId())) << "bloom " << i;
        EXPECT_EQ(TextureSize(level->GetColorTexture()), bloom[i]) << "bloom " << i;
        EXPECT_EQ((Size{level->GetWidth(), level->GetHeight(), 1}), bloom[i]) << "bloom " << i;
    }
    EXPECT_EQ(set.GetBloom(11), nullptr);
    EXPECT_EQ(set.GetBloom(-1), nullptr);

    const auto& shadows = set.GetShadowCubemaps();
    EXPECT_EQ(shadows.GetLayers(), 30);
    EXPECT_EQ(set.GetCameraCount(), 0u);

    // Construction leaves the default framebuffer bound.
    EXPECT_EQ(BoundFramebuffer(), 0);

    // The point shadows have no storage until a shadow pass asks for cube
    // maps; then they are complete at their face size.
    EXPECT_FALSE(shadows.HasStorage());
    set.ReserveShadowCubemaps(1);
    set.BindShadowCubemaps();
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(shadows.GetId()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 1024, 1024}));
    set.UnbindShadowCubemaps();
    EXPECT_TRUE(Complete(shadows.GetId()));
    EXPECT_EQ(TextureSize(shadows.GetTexture()), (Size{1024, 1024, 6}));
    EXPECT_THAT(GlErrors(), IsEmpty());
}

// Storage for the cube maps in use, grown to them and never shrunk; growing
// leaves the bindings of the pass that asked as they were, and sampling the
// array before any light does not make storage.
TEST_F(FrameBufferTest, PointShadowStorageGrowsInStepsWithTheCubeMapsInUse) {
    struct Step {
        int32_t cubemaps;
        int32_t capacity;
    };
    // Up to the limit of 30 the capacity equals the count asked for. A negative count gives 0, and
    // 31 or 1000 stop at 30.
    for (const Step step : {Step{0, 0}, {-1, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {10, 10}, {16, 16}, {17, 17},
                            {30, 30}, {31, 30}, {1000, 30}})
        EXPECT_EQ(DepthFrameBuffer_Sampler_CubemapArray::CapacityFor(step.cubemaps, 30), step.capacity)
            << step.cubemaps << " cube maps";

    testing::internal::CaptureStdout();
    FrameBufferMgr set;
    testing::internal::GetCapturedStdout();
    const auto& shadows = set.GetShadowCubemaps();

    // The PBR pass samples it with a camera framebuffer bound: no storage yet.
    const int camera = set.CreateCameraFrameBuffer(64, 32);
    set.BindById(camera);
    // Unit 2 is made active first, so the check for GL_TEXTURE6 shows that
    // BindShadowCubemapTexture switches units itself.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, 0);
    set.BindShadowCubemapTexture(6);
    GLint active = 0, onUnit6 = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE6);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARRAY, &onUnit6);
    EXPECT_EQ(static_cast<GLuint>(onUnit6), shadows.GetTexture());
    set.ReserveShadowCubemaps(0);
    EXPECT_FALSE(shadows.HasStorage());
    // The texture name exists and is bound, but depth 0 shows that neither sampling nor reserving
    // 0 cube maps gave it storage.
    EXPECT_EQ(TextureSize(shadows.GetTexture()).depth, 0);

    // Growth keeps the camera framebuffer and unit 6's texture bound.
    struct Grow {
        int cubemaps;
        GLint layers;
    };
    // Six layers per cube map: 1 gives 6 and asking again changes nothing, 3 gives 18, 2 keeps
    // those 18, and 4 grows to 24.
    for (const Grow grow : {Grow{1, 6}, {1, 6}, {3, 18}, {2, 18}, {4, 24}}) {
        set.ReserveShadowCubemaps(grow.cubemaps);
        EXPECT_EQ(TextureSize(shadows.GetTexture()), (Size{1024, 1024, grow.layers})) << grow.cubemaps;
        EXPECT_EQ(shadows.GetCapacity() * 6, grow.layers);
        EXPECT_TRUE(Complete(shadows.GetId())) << grow.cubemaps;
        EXPECT_EQ(BoundFramebuffer(), camera);
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARRAY, &onUnit6);
        // The texture name is read afresh in each round, so the check holds whether or not growing
        // replaced the texture: unit 6 must have the current one.
        EXPECT_EQ(static_cast<GLuint>(onUnit6), shadows.GetTexture());
    }
    glActiveTexture(GL_TEXTURE0);
    set.UnbindById(camera);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(FrameBufferTest, ShutdownDestroysThePointShadowsOnceAndReleasesEverything) {
    // The names are kept outside the scope because the set is gone when they are checked; GL
    // answers false for a deleted name.
    GLuint main = 0, shadowTexture = 0, cameraDepth = 0;
    testing::internal::CaptureStdout();
    {
        FrameBufferMgr set;
        // GetMain also makes the main buffer, which otherwise waits for its first use, so there is
        // one to release.
        main = set.GetMain().GetId();
        shadowTexture = set.GetShadowCubemaps().GetTexture();
        cameraDepth = set.GetCamera(set.CreateCameraFrameBuffer(64, 32))->GetDepthStencilTexture();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "DepthFrameBuffer_Sampler_CubemapArray created\nDepthFrameBuffer_Sampler_CubemapArray destroyed\n");
    EXPECT_FALSE(glIsFramebuffer(main));
    EXPECT_FALSE(glIsTexture(shadowTexture));
    EXPECT_FALSE(glIsTexture(cameraDepth));
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(FrameBufferTest, CamerasGetTheirOwnFramebufferAndViewport) {
    testing::internal::CaptureStdout();
    FrameBufferMgr set;
    const int a = set.CreateCameraFrameBuffer(320, 200);
    const int b = set.CreateCameraFrameBuffer(128, 96);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(a, b);
    EXPECT_EQ(set.GetCameraCount(), 2u);

    const ColorDepthFrameBuffer* camera = set.GetCamera(a);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(Complete(camera->GetId()));
    EXPECT_EQ(InternalFormat(camera->GetDepthStencilTexture()), GL_DEPTH24_STENCIL8);
    EXPECT_EQ(TextureSize(camera->GetColorTexture()), (Size{320, 200, 1}));

    set.BindById(a);
    // The id handed out is the GL framebuffer name itself, which is why it can be compared with
    // the binding.
    EXPECT_EQ(BoundFramebuffer(), a);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 320, 200}));
    set.BindById(b);
    EXPECT_EQ(BoundFramebuffer(), b);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 128, 96}));

    // Unbinding keeps the last framebuffer's viewport.
    set.UnbindById(b);
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 128, 96}));

    // An id that is no camera framebuffer does nothing and adds nothing.
    const int unknown = a + b + 100;
    set.BindById(unknown);
    set.BindTextureById(unknown, 0);
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(set.GetCameraCount(), 2u);

    set.BindTextureById(a, 3);
    GLint bound = 0;
    // This binding is kept per texture unit, so unit 3 has to be active when it is read.
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), camera->GetColorTexture());
    glActiveTexture(GL_TEXTURE0);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(FrameBufferTest, MainFollowsTheWindowSizeAndNothingElseResizes) {
    testing::internal::CaptureStdout();
    FrameBufferMgr set;
    const int camera = set.CreateCameraFrameBuffer(200, 100);
    testing::internal::GetCapturedStdout();

    SDL_SetWindowSize(s_Gl->Window(), 600, 300);
    // The size is read back because the window system decides what the window really gets.
    int width = 0, height = 0;
    SDL_GetWindowSize(s_Gl->Window(), &width, &height);
    ASSERT_EQ(width, 600);

    // A resize in the middle of a pass leaves that pass's framebuffer bound.
    set.BindBloom(4);
    set.ResizeMain(width, height);
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(set.GetBloom(4)->GetId()));
    set.UnbindBloom(4);

    EXPECT_EQ(TextureSize(set.GetMain().GetColorTexture()), (Size{600, 300, 1}));
    EXPECT_TRUE(Complete(set.GetMain().GetId()));
    // The size need not be the window's: the window is 600 wide here. The format must survive a
    // second resize too.
    set.ResizeMain(1920, 1080);
    EXPECT_EQ(TextureSize(set.GetMain().GetColorTexture()), (Size{1920, 1080, 1}));
    EXPECT_EQ(InternalFormat(set.GetMain().GetColorTexture()), GL_RGBA16F);
    EXPECT_EQ(set.GetMain().GetWidth(), 1920);
    EXPECT_TRUE(Complete(set.GetMain().GetId()));

    // Level 0 is 960 x 540 here as it was beside a 1024 x 1024 main buffer, so the chain does not
    // take its size from the main one.
    EXPECT_EQ(TextureSize(set.GetBloom(0)->GetColorTexture()), (Size{960, 540, 1}));
    EXPECT_EQ(TextureSize(set.GetCamera(camera)->GetColorTexture()), (Size{200, 100, 1}));
    EXPECT_THAT(GlErrors(), IsEmpty());
    // The window belongs to s_Gl and not to this test, so its size is put back.
    SDL_SetWindowSize(s_Gl->Window(), 640, 360);
}

// The main colour buffer and the bloom chain cost nothing until a pass uses
// them (the menus never do), and one made in the middle of a pass leaves the
// pass's framebuffer, viewport and texture as they were.
TEST_F(FrameBufferTest, MainAndBloomAreMadeAtTheirFirstUseWithoutDisturbingThePass) {
    testing::internal::CaptureStdout();
    FrameBufferMgr set;
    const int camera = set.CreateCameraFrameBuffer(200, 100);
    testing::internal::GetCapturedStdout();
    // Before the first use this only sets the size to come: HasMain stays false, and GetMain below
    // makes the buffer at 640 x 360.
    set.ResizeMain(640, 360);
    EXPECT_FALSE(set.HasMain());
    EXPECT_FALSE(set.HasBloom());

    set.BindById(camera);
    GLuint texture = 0;
    // Plays the part of a texture the pass has bound. Making the buffers creates textures too, and
    // this binding has to come through that unchanged.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 200, 100}));
    // Asking for one level makes the bloom chain but leaves the main buffer unmade.
    const ColorFrameBuffer* level = set.GetBloom(3);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(set.HasBloom());
    EXPECT_FALSE(set.HasMain());
    EXPECT_EQ(TextureSize(level->GetColorTexture()), (Size{240, 135, 1}));
    // This is the first GetMain call, made with the camera still bound, so the state checks below
    // cover both creations.
    EXPECT_EQ(TextureSize(set.GetMain().GetColorTexture()), (Size{640, 360, 1}));
    EXPECT_EQ(BoundFramebuffer(), camera);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 200, 100}));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(texture));
    set.UnbindById(camera);
    glDeleteTextures(1, &texture);
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(FrameBufferTest, CameraFramebufferResizesBothTextures) {
    ColorDepthFrameBuffer camera(64, 64);
    // Both textures have to change together, because drawing reaches only the area the attachments
    // share: a depth texture left at 64 x 64 would limit a 100 x 50 picture to 64 x 50.
    camera.Resize(100, 50);
    EXPECT_EQ(TextureSize(camera.GetColorTexture()), (Size{100, 50, 1}));
    EXPECT_EQ(TextureSize(camera.GetDepthStencilTexture()), (Size{100, 50, 1}));
    EXPECT_TRUE(Complete(camera.GetId()));
    camera.Bind(GL_FRAMEBUFFER);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 100, 50}));
    camera.Unbind();
    EXPECT_THAT(GlErrors(), IsEmpty());
}

TEST_F(FrameBufferTest, IncompleteFramebufferPrintsAndThrowsZero) {
    testing::internal::CaptureStderr();
    try {
        // An attachment without any area makes the framebuffer incomplete. The constructor then
        // throws a plain int, so a handler for std::exception would miss it.
        ColorFrameBuffer empty(0, 0);
        ADD_FAILURE() << "an empty framebuffer was accepted";
    } catch (int code) {
        EXPECT_EQ(code, 0);
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("ERROR::FRAMEBUFFER:: Framebuffer is not complete!\n"));
    // The failed constructor must not leave its framebuffer bound.
    EXPECT_EQ(BoundFramebuffer(), 0);
    // The result is dropped: the call only reads off errors the failed creation may have raised.
    GlErrors();
}

} // namespace
