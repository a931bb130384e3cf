// The UI fixture scene read from its file and drawn at 640 x 360, compared
// with its stored picture; and distance-field text read back.
#include "UITestSupport.h"

#include "components/scene/SceneFiles.h"
#include "resources/FontResource.h"

#include <gmock/gmock.h>
#include <rapidjson/document.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using rendertest::kHeight;
using rendertest::kWidth;
using rendertest::UIFrameTest;

// Tests run in content/; the fixture lies beside these tests.
const fs::path kData = fs::path("..") / "tests" / "render" / "data";
constexpr const char* kFont = "Resources/FontsAtlas/JosefinSans-Bold.json";

// Rows top first, for PNG files.
std::vector<std::uint8_t> TopFirst(const std::vector<std::uint8_t>& bottomFirst) {
    std::vector<std::uint8_t> out(bottomFirst.size());
    const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * row,
                    bottomFirst.data() + static_cast<std::size_t>(kHeight - 1 - y) * row, row);
    return out;
}

bool ExactDriver() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
}

// Compares a picture with its stored PNG: exact on Mesa's llvmpipe, within 8
// per channel elsewhere. On a mismatch the picture and a diff image (red where
// pixels differ) are written to the temporary folder. VEL_UPDATE_PICTURES=1
// stores the picture as the new reference instead.
void ExpectMatchesStored(const std::vector<std::uint8_t>& picture, const fs::path& stored) {
    const std::string name = stored.stem().string();
    if (const char* update = std::getenv("VEL_UPDATE_PICTURES"); update != nullptr && std::strcmp(update, "1") == 0) {
        ASSERT_NE(stbi_write_png(stored.c_str(), kWidth, kHeight, 4, picture.data(), kWidth * 4), 0);
        std::cerr << "stored " << stored << std::endl;
        return;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* expected = stbi_load(stored.c_str(), &w, &h, &n, 4);
    const fs::path actualPath = fs::temp_directory_path() / (name + ".actual.png");
    const fs::path diffPath = fs::temp_directory_path() / (name + ".diff.png");
    if (expected == nullptr || w != kWidth || h != kHeight) {
        stbi_write_png(actualPath.c_str(), kWidth, kHeight, 4, picture.data(), kWidth * 4);
        if (expected != nullptr)
            stbi_image_free(expected);
        FAIL() << "no stored picture of 640 x 360 at " << stored << "; this run's picture: " << actualPath;
    }
    const int tolerance = ExactDriver() ? 0 : 8;
    std::vector<std::uint8_t> diff(picture.size());
    int differing = 0;
    for (std::size_t i = 0; i < picture.size(); i += 4) {
        bool same = true;
        for (std::size_t c = 0; c < 4; ++c)
            same = same && std::abs(int(picture[i + c]) - int(expected[i + c])) <= tolerance;
        differing += same ? 0 : 1;
        const std::uint8_t grey = static_cast<std::uint8_t>(picture[i] / 4);
        diff[i] = same ? grey : 255;
        diff[i + 1] = same ? grey : 0;
        diff[i + 2] = same ? grey : 0;
        diff[i + 3] = 255;
    }
    stbi_image_free(expected);
    if (differing > 0) {
        stbi_write_png(actualPath.c_str(), kWidth, kHeight, 4, picture.data(), kWidth * 4);
        stbi_write_png(diffPath.c_str(), kWidth, kHeight, 4, diff.data(), kWidth * 4);
    }
    EXPECT_EQ(differing, 0) << "pixels differ from " << stored << " (tolerance " << tolerance
                            << "); picture " << actualPath << ", diff " << diffPath;
}

class UIFixtureTest : public UIFrameTest {
protected:
    void SetUp() override {
        UIFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The test's own camera goes: the fixture brings one.
        world->DestroyEntity(camera);
        world->Flush();
        ::testing::internal::CaptureStdout();
        g_ResourceMgr.InitResourceDatabase();
        ::testing::internal::GetCapturedStdout();
        if (g_ResourceMgr.FindCompiledPath(kFont) == std::nullopt)
            GTEST_SKIP() << "the set-up's font is not installed, so it has no atlas";
    }
};

TEST_F(UIFixtureTest, FixtureSceneMatchesItsStoredPicture) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    LoadSceneFile(*world, (kData / "UIFixture.scene").string(),
                  [](const rapidjson::Value& element) { g_ResourceMgr.PreloadResources(element); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "");
    ASSERT_EQ(world->entityMgr->IsEntityActive(20), true);

    RunFrame();
    EXPECT_EQ(ui->entityList.size(), 9u) << "six sprites, a slider, two texts";
    // Panel | loading | checker, checker | panel | checker | track | fill | knob | text | text.
    EXPECT_EQ(draws.size(), 10u) << "runs of sprites broken by texture changes and texts";
    ExpectMatchesStored(TopFirst(WindowImage()), kData / "UIFixture.png");
}

TEST_F(UIFixtureTest, DistanceFieldTextReadsWhiteInsideTheGlyphAndBlackBetween) {
    ::testing::internal::CaptureStdout();
    const auto fontId = g_ResourceMgr.LoadResource<FontResource>(kFont);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(fontId.has_value());
    FontResource* font = g_ResourceMgr.FindResource<FontResource>(fontId);
    ASSERT_TRUE(font->GetAtlasTexture().has_value()) << "the atlas image comes with the layout";

    camera = Create<TransformComponent, CameraComponent>();
    Get<CameraComponent>(camera).clearColor = Color(0, 0, 0, 1);
    const ecs::EntityId id = Create<UIComponent, TextComponent>();
    Get<UIComponent>(id).Vector = Vector4(0, 0, 600, 300);
    TextComponent& text = Get<TextComponent>(id);
    text.fontHandle = *fontId;
    text.text = "I I";
    text.scale = 300.0f;
    text.color = Color(1, 1, 1, 1);
    RunFrame();

    // Where the glyphs lie, in reference pixels from the element's centre:
    // the pen starts at the box's bottom-left corner.
    const FontGlyph& i = font->GetGlyphs().at('I');
    const FontGlyph& space = font->GetGlyphs().at(' ');
    const float penX = -300.0f, penY = -150.0f, scale = 300.0f;
    const float firstLeft = penX + i.bearing.x * scale;
    const float firstCentre = firstLeft + i.size.x * scale / 2.0f;
    const float secondLeft = penX + (i.advance + space.advance + i.bearing.x) * scale;
    const float glyphMiddleY = penY + (i.bearing.y - i.size.y / 2.0f) * scale;
    const float gapCentre = (firstLeft + i.size.x * scale + secondLeft) / 2.0f;

    EXPECT_THAT(At(firstCentre, glyphMiddleY), ElementsAre(255, 255, 255, 255)) << "inside the first I";
    EXPECT_THAT(At(secondLeft + i.size.x * scale / 2.0f, glyphMiddleY), ElementsAre(255, 255, 255, 255));
    EXPECT_THAT(At(gapCentre, glyphMiddleY), ElementsAre(0, 0, 0, 255)) << "between the letters";
    EXPECT_GT(text.textSize.x, 100.0f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, UIDrawRecord::Text);
}

} // namespace
