// The loading picture: drawn straight into the window between two scenes,
// with or without cameras; a picture that cannot be loaded is a plain quad.
#include "RenderTestSupport.h"

#include "components/events/EngineEvents.h"
#include "render/DrawSwap.h"
#include "render/MeshRenderingSystem.h"
#include "resources/ResourceMgr.h"
#include "resources/TextureResource.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using rendertest::kHeight;
using rendertest::RenderFrameTest;

constexpr const char* kPicture = "Resources\\Textures\\SceneLoading.png";

// Gives each test a world with the systems that draw the picture and a filled resource database,
// so a picture can be found by its path.
class DrawSwapTest : public RenderFrameTest {
protected:
    void SetUp() override {
        RenderFrameTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before world is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterComponents<TransformComponent, CameraComponent>();
        world->eventMgr->RegisterEvent<DrawSwapEvent>();
        AddSystem<MeshRenderingSystem>(); // the built-in quad
        AddSystem<DrawSwap>();
        ::testing::internal::CaptureStdout();
        g_ResourceMgr.InitResourceDatabase();
        ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        RenderFrameTest::TearDown();
        ::testing::internal::CaptureStderr();
        // g_ResourceMgr is global: without this, a picture loaded by one test would still be found
        // in the next.
        g_ResourceMgr.Clear();
        ::testing::internal::GetCapturedStderr();
    }

    // The tests read the window as soon as this returns, so the drawing has to happen inside Emit.
    void Show(const std::string& path) {
        ::testing::internal::CaptureStdout();
        world->Emit<DrawSwapEvent>(path, Vector3(0, 0, 0), Vector3(2, 2, 2));
        ::testing::internal::GetCapturedStdout();
    }
    // The window at a point of the 320 x 180 picture, rows from the top.
    static std::array<std::uint8_t, 4> PicturePixel(int x, int y) { return WindowPixel(x * 2, kHeight - 1 - y * 2); }

    static void ExpectLoadingPicture() {
        // Picture point (4, 4) is window pixel (8, kHeight - 9): coordinates double, and window
        // rows count from the bottom.
        for (auto corner : {PicturePixel(4, 4), PicturePixel(316, 176)}) {
            EXPECT_LT(corner[0], 40);
            EXPECT_LT(corner[2], 60);
            EXPECT_GT(corner[2], corner[0]) << "dark blue-black";
        }
        const auto letter = PicturePixel(40, 90); // the stem of the L
        EXPECT_GT(letter[0], 180);
        EXPECT_GT(letter[2], 200);
        EXPECT_LT(PicturePixel(88, 90)[0], 40) << "inside the O";
    }
};

TEST_F(DrawSwapTest, WithoutCamerasThePictureFillsTheWindowAndStaysLoaded) {
    // Red would break the corner limits (255 is not below 40), so a corner the picture leaves
    // uncovered fails the check.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Show(kPicture);
    ExpectLoadingPicture();
    EXPECT_NE(g_ResourceMgr.FindResourceByPath<TextureResource>(kPicture), nullptr);
}

TEST_F(DrawSwapTest, WithACameraThePictureStillFillsTheWindowAndTheCameraImageIsUntouched) {
    const ecs::EntityId camera = Create<TransformComponent, CameraComponent>();
    CameraComponent& c = Get<CameraComponent>(camera);
    c.BindFramebuffer();
    // Magenta marks the camera's own image; drawing the picture there instead of into the window
    // would overwrite it.
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    c.UnbindFramebuffer();

    Show(kPicture);
    ExpectLoadingPicture();
    EXPECT_THAT(CameraPixel(c.GetFramebufferId(), 5, 5), ElementsAre(255, 0, 255, 255));
}

TEST_F(DrawSwapTest, MissingPictureIsAPlainFullWindowQuad) {
    Show("Resources\\Textures\\NoSuchPicture.png");
    // The two points lie 2 pixels in from opposite corners of the 640 x 360 window (639 - 637 and
    // 359 - 357), so white at both means the quad spans it.
    EXPECT_THAT(WindowPixel(2, 2), ElementsAre(255, 255, 255, 255));
    EXPECT_THAT(WindowPixel(637, 357), ElementsAre(255, 255, 255, 255));
}

} // namespace
