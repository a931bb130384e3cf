// The UI pass: layout by anchor, sort order, sprite runs and their draw calls,
// sliders, aspect fits, and the composite of the camera picture to the window.
#include "UITestSupport.h"

#include "components/settings/Settings.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using ::testing::ElementsAre;
using rendertest::UIFrameTest;

void ExpectRect(const Vector4& actual, const Vector4& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-3f) << what;
}

GLuint GlId(const QEL::_GUID& id) {
    return g_ResourceMgr.FindResource<TextureResource>(std::optional<QEL::_GUID>(id))->GetTextureId();
}

TEST_F(UIFrameTest, AnchorsOffsetsAndPivotsGiveTheirScreenRectangles) {
    struct Case {
        const char* what;
        AnchorPresets anchor;
        Vector4 vector;
        Vector2 pivot;
        Vector4 rect;
    };
    const Case cases[] = {
        {"MiddleCenter", AnchorPresets::MiddleCenter, {0, 0, 100, 100}, {0.5f, 0.5f}, {910, 490, 1010, 590}},
        {"pivot (0, 0.5)", AnchorPresets::MiddleCenter, {0, 0, 100, 100}, {0.0f, 0.5f}, {860, 490, 960, 590}},
        {"StretchStretch", AnchorPresets::StretchStretch, {10, 20, 30, 40}, {0.5f, 0.5f}, {10, 20, 1890, 1040}},
        {"anchor out of range", static_cast<AnchorPresets>(99), {0, 0, 100, 100}, {0.5f, 0.5f}, {910, 490, 1010, 590}},
        {"TopLeft", AnchorPresets::TopLeft, {50, -40, 100, 80}, {0.5f, 0.5f}, {0, 1000, 100, 1080}},
    };
    std::vector<ecs::EntityId> ids;
    for (const Case& c : cases) {
        const ecs::EntityId id = Sprite(components::kUnsetHandle, 0, 0, 0, 0, 0);
        Get<UIComponent>(id).Anchor = c.anchor;
        Get<UIComponent>(id).Vector = c.vector;
        Get<UIComponent>(id).Pivot = c.pivot;
        ids.push_back(id);
    }
    // Hidden: neither laid out nor drawn. Text only: its rectangle stays, its matrix follows.
    const ecs::EntityId hidden = Sprite(components::kUnsetHandle, 0, 0, 100, 100, 0);
    Get<UIComponent>(hidden).active = false;
    Get<UIComponent>(hidden).ScreenRect = Vector4(1, 2, 3, 4);
    const ecs::EntityId textOnly = Create<UIComponent, TextComponent>();
    Get<UIComponent>(textOnly).ScreenRect = Vector4(5, 6, 7, 8);
    Get<UIComponent>(textOnly).Vector = Vector4(960, 0, 100, 100);

    RunFrame();
    for (std::size_t i = 0; i < ids.size(); ++i)
        ExpectRect(Get<UIComponent>(ids[i]).ScreenRect, cases[i].rect, cases[i].what);
    EXPECT_EQ(Get<UIComponent>(hidden).ScreenRect, Vector4(1, 2, 3, 4));
    EXPECT_EQ(Get<UIComponent>(textOnly).ScreenRect, Vector4(5, 6, 7, 8));
    EXPECT_FLOAT_EQ(Get<UIComponent>(textOnly).ModelMatrix.m30, 1.0f) << "moved right by half the reference width";
    EXPECT_EQ(ui->entityList.size(), ids.size() + 1);
}

TEST_F(UIFrameTest, SameTextureNeighboursShareOneDrawAndAnotherTextureBetweenThemMakesThree) {
    const QEL::_GUID red = Texture(255, 0, 0);
    const QEL::_GUID green = Texture(0, 255, 0);
    Sprite(red, -300, 0, 200, 200, 0);
    Sprite(red, 300, 0, 200, 200, 1);
    RunFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, GlId(red));
    EXPECT_EQ(draws[0].instances, 2);
    EXPECT_THAT(At(-300, 0), ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(At(300, 0), ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(At(0, 0), ElementsAre(0, 0, 0, 255)) << "the camera's clear colour between them";

    // Green sorts between the two and overlaps the second, which covers it.
    Sprite(green, 200, 0, 200, 200, 0.5f);
    draws.clear();
    RunFrame();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture, GlId(red));
    EXPECT_EQ(draws[1].texture, GlId(green));
    EXPECT_EQ(draws[2].texture, GlId(red));
    for (const auto& d : draws)
        EXPECT_EQ(d.instances, 1);
    EXPECT_THAT(At(150, 0), ElementsAre(0, 255, 0, 255));
    EXPECT_THAT(At(250, 0), ElementsAre(255, 0, 0, 255)) << "sort order 1 lies over 0.5";
}

// A run is drawn with the sprite program built with only the effects its
// quads take: a plain quad comes out the same as with every effect built in
// (a quad far away takes them all). A quad of alpha 0 is not drawn and
// changes nothing, though it keeps its rectangle.
TEST_F(UIFrameTest, RunsLeaveOutEffectsTheirQuadsDoNotTakeAndAlphaZeroQuadsAreNotDrawn) {
    const QEL::_GUID blue = Texture(40, 90, 200);
    const ecs::EntityId plain = Sprite(blue, -300, 0, 200, 200, 0);
    Get<SpriteComponent>(plain).color = Color(0.9f, 0.6f, 0.3f, 0.7f);
    const ecs::EntityId hidden = Sprite(blue, -300, 0, 300, 300, 1);
    Get<SpriteComponent>(hidden).color = Color(1, 1, 1, 0);
    RunFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].instances, 1) << "the alpha 0 quad is left out";
    EXPECT_GT(Get<UIComponent>(hidden).ScreenRect.z, 0.0f) << "it is still laid out";
    const auto built = At(-300, 0);
    const auto edge = At(-400, 0);
    EXPECT_GT(built[2], 40);

    const ecs::EntityId effects = Sprite(blue, 300, 300, 50, 50, 2);
    SpriteComponent& all = Get<SpriteComponent>(effects);
    all.blurAmount = 1.0f;
    all.dispEffect = all.colorEffect = all.holoEffect = true;
    all.fillType = FillType::TextureTransition;
    draws.clear();
    RunFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].instances, 2);
    EXPECT_EQ(At(-300, 0), built) << "the same pixels with every effect built in";
    EXPECT_EQ(At(-400, 0), edge);
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

TEST_F(UIFrameTest, MissingTexturesDrawUntexturedInOneRunAndTextsBreakRuns) {
    const ecs::EntityId a = Sprite(components::kUnsetHandle, -300, 0, 150, 150, 0);
    Sprite(QEL::_GUID{0x1234, 0, 0, {}}, 300, 0, 150, 150, 1); // never loaded
    Get<SpriteComponent>(a).color = Color(0, 0, 1, 1);
    const ecs::EntityId text = Create<UIComponent, TextComponent>();
    Get<UIComponent>(text).SortOrder = 2;
    const ecs::EntityId after = Sprite(components::kUnsetHandle, 0, 300, 100, 100, 3);
    RunFrame();
    // No font is loaded: the text draws nothing but still closes the run.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, 0u);
    EXPECT_EQ(draws[0].instances, 2);
    EXPECT_EQ(draws[1].instances, 1);
    EXPECT_THAT(At(-300, 0), ElementsAre(0, 0, 255, 255));
    EXPECT_THAT(At(300, 0), ElementsAre(255, 255, 255, 255));
    (void)after;
}

TEST_F(UIFrameTest, PreservedAspectKeepsTheTextureProportionsInsideTheBox) {
    const QEL::_GUID wide = Texture(255, 255, 0, 200, 100);
    const ecs::EntityId id = Sprite(wide, 0, 0, 100, 100, 0);
    Get<SpriteComponent>(id).preserveAspect = true;
    RunFrame();
    ExpectRect(Get<UIComponent>(id).ScreenRect, {910, 515, 1010, 565}, "200 x 100 in 100 x 100");
}

TEST_F(UIFrameTest, SliderDrawsBackgroundFillAndHandleWithTheirRectangles) {
    const QEL::_GUID track = Texture(40, 40, 40, 40, 4);
    const QEL::_GUID fill = Texture(0, 200, 0, 40, 4);
    const QEL::_GUID knob = Texture(255, 255, 255, 4, 4);
    const ecs::EntityId id = Create<UIComponent, SliderComponent>();
    Get<UIComponent>(id).Vector = Vector4(0, 0, 800, 80);
    SliderComponent& slider = Get<SliderComponent>(id);
    slider.backgroundHandle = track;
    slider.fillHandle = fill;
    slider.handleHandle = knob;
    slider.value = 0.25f;
    slider.preserveAspect = false;
    RunFrame();
    ASSERT_EQ(draws.size(), 3u) << "three textures, three runs";
    ExpectRect(Get<UIComponent>(id).ScreenRect, {560, 500, 1360, 580}, "background");
    ExpectRect(slider.backgroundRect, {560, 500, 1360, 580}, "fill quad");
    // The handle: a tenth of the track wide (4 / 40), as high as the track,
    // centred a quarter of the track's width left of the middle.
    ExpectRect(slider.handleRect, {760 - 40, 500, 760 + 40, 580}, "handle");
    EXPECT_THAT(At(-350, 0), ElementsAre(0, 200, 0, 255)) << "filled part";
    EXPECT_THAT(At(300, 0), ElementsAre(40, 40, 40, 255)) << "empty part of the track";
    EXPECT_THAT(At(-200, 0), ElementsAre(255, 255, 255, 255)) << "handle";
}

TEST_F(UIFrameTest, SliderWithoutItsFirstTextureTakesRatioOne) {
    const QEL::_GUID knob = Texture(255, 255, 255, 4, 4);
    const ecs::EntityId id = Create<UIComponent, SliderComponent>();
    SliderComponent& slider = Get<SliderComponent>(id);
    slider.handleHandle = knob;
    slider.value = 0.5f;
    slider.preserveAspect = false;
    RunFrame();
    for (float v : {slider.handleRect.x, slider.handleRect.y, slider.handleRect.z, slider.handleRect.w})
        EXPECT_TRUE(std::isfinite(v));
    // Base scale (1, 1), ratio 1: the handle covers half the device square.
    ExpectRect(slider.handleRect, {480, 270, 1440, 810}, "handle");
}

TEST_F(UIFrameTest, MainFramebufferFollowsTheWindowButNotAMinimisedOne) {
    RunFrame();
    EXPECT_EQ(render::GetFrameBufferMgr()->GetMain().GetWidth(), rendertest::kWidth);
    EXPECT_EQ(ui->lastWindowSize, Vector2(640, 360));
    g_Window = std::make_unique<Window>("minimised", 640, 0, false);
    RunFrame();
    EXPECT_EQ(ui->lastWindowSize, Vector2(640, 360));
    EXPECT_EQ(render::GetFrameBufferMgr()->GetMain().GetHeight(), rendertest::kHeight);
}

TEST_F(UIFrameTest, CameraWithActiveOffIsNotCompositedThoughUIGoesIntoItsFramebuffer) {
    const QEL::_GUID red = Texture(255, 0, 0);
    Sprite(red, 0, 0, 300, 300, 0);
    RunFrame();
    EXPECT_THAT(At(0, 0), ElementsAre(255, 0, 0, 255));
    Get<CameraComponent>(camera).active = false;
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    RunFrame();
    // The mesh renderer cleared the window to black; nothing was copied over it.
    EXPECT_THAT(At(0, 0), ElementsAre(0, 0, 0, 255));
    EXPECT_THAT(CameraPixel(Get<CameraComponent>(camera).GetFramebufferId(), 320, 180), ElementsAre(255, 0, 0, 255));
}

// A w x 2 texture whose grey rises from 0 to 255 left to right.
QEL::_GUID Ramp(const testsupport::TempDir& dir, int w) {
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < w; ++x) {
            const auto v = static_cast<std::uint8_t>(x * 255 / (w - 1));
            pixels.insert(pixels.end(), {v, v, v, 255});
        }
    const std::string path = (dir.Path() / "CompiledResources/Textures/0000ffff-0000-0000-0000-000000000017.png").string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_NE(stbi_write_png(path.c_str(), w, 2, 4, pixels.data(), w * 4), 0);
    ::testing::internal::CaptureStdout();
    const auto id = g_ResourceMgr.LoadResource<TextureResource>(path);
    ::testing::internal::GetCapturedStdout();
    return id.value_or(QEL::_GUID{});
}

// The exposure scales the camera's picture (3-D and user interface alike)
// once, in the copy to the window; the bloom's composite leaves it out.
TEST_F(UIFrameTest, ExposureScalesThePictureOnce) {
    // Orthographic: no sky over the clear colour, which is below the bloom's knee.
    Get<CameraComponent>(camera).perspective = false;
    Get<CameraComponent>(camera).clearColor = Color(0.4f, 0.4f, 0.4f, 1.0f);
    const QEL::_GUID red = Texture(255, 0, 0);
    Sprite(red, 0, 0, 300, 300, 0);
    for (const bool lean : {true, false}) {
        frame->passes.leanBloom = lean;
        Tarnex::g_Settings.SetExposure(0.5f);
        RunFrame();
        RunFrame();
        Tarnex::g_Settings.SetExposure(1.0f);
        const auto background = At(-700, -400);
        const auto sprite = At(0, 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(background[static_cast<std::size_t>(c)], 51, 1) << "0.4 x 0.5, not 0.4 x 0.5 x 0.5";
        EXPECT_NEAR(sprite[0], 128, 1);
        EXPECT_EQ(sprite[1], 0);
    }
    frame->passes.leanBloom = true;
    RunFrame();
    EXPECT_NEAR(At(-700, -400)[0], 102, 1) << "0.4 at an exposure of 1";
}

// The window is not cleared under an active camera, and the picture goes to
// it unblended or, at an exposure of 1, by a copy: the window's pixels are
// the ones the cleared window and the blended draw give, whatever it held.
TEST_F(UIFrameTest, AnUnclearedWindowAndAnUnblendedOrCopiedPictureChangeNoPixel) {
    Get<CameraComponent>(camera).perspective = false;
    Get<CameraComponent>(camera).clearColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    Sprite(Ramp(dir, 256), 0, 0, 1500, 900, 0);
    Sprite(Texture(255, 0, 0), 500, 300, 400, 300, 1);
    RunFrame();
    const auto window = [&](bool lean) {
        frame->clearCoveredWindow = !lean;
        ui->leanComposite = lean;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        RunFrame();
        frame->clearCoveredWindow = false;
        ui->leanComposite = true;
        return WindowImage();
    };
    const auto blue = [](const std::vector<std::uint8_t>& image) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < image.size(); i += 4)
            n += image[i] == 0 && image[i + 1] == 0 && image[i + 2] == 255 ? 1 : 0;
        return n;
    };
    for (const float exposure : {1.0f, 0.7f}) {
        Tarnex::g_Settings.SetExposure(exposure);
        const auto drawn = window(false);
        const auto lean = window(true);
        EXPECT_EQ(blue(lean), 0u) << "nothing of what the window held";
        EXPECT_TRUE(drawn == lean) << "exposure " << exposure;
    }
    Tarnex::g_Settings.SetExposure(1.0f);
}

} // namespace
