// The UI fixture scene read from its file and drawn at 640 x 360, compared
// with its stored picture; and distance-field text read back.
#include "UITestSupport.h"

#include "components/scene/SceneFiles.h"
#include "resources/FontResource.h"
#include "support/StoredPicture.h"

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

// Flips the rows of a window image, which start at the bottom, so that they line up with the
// stored picture, whose first row is the top.
std::vector<std::uint8_t> TopFirst(const std::vector<std::uint8_t>& bottomFirst) {
    return testsupport::TopFirst(bottomFirst, kWidth, kHeight);
}

void ExpectMatchesStored(const std::vector<std::uint8_t>& picture, const fs::path& stored) {
    testsupport::ExpectMatchesStored(picture, kWidth, kHeight, stored);
}

// Each test starts with a world that has no camera and a loaded resource database. The test brings
// its own camera, from the scene file or by creating one.
class UIFixtureTest : public UIFrameTest {
protected:
    void SetUp() override {
        UIFrameTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before the world is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The test's own camera goes: the fixture brings one.
        world->DestroyEntity(camera);
        world->Flush();
        ::testing::internal::CaptureStdout();
        // The database has to be filled before the font's compiled path can be looked up in it.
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
    // Anything the loader writes to stderr fails the test, with the message shown in the
    // comparison.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "");
    ASSERT_EQ(world->entityMgr->IsEntityActive(20), true);

    RunFrame();
    // The six sprites make five draws because the two neighbouring checkers share one. The slider
    // adds three and the texts two, so 5 + 3 + 2 = 10.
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
    // Opaque black, so that the gap between the letters reads exactly 0, 0, 0, 255.
    Get<CameraComponent>(camera).clearColor = Color(0, 0, 0, 1);
    const ecs::EntityId id = Create<UIComponent, TextComponent>();
    // A box 600 wide and 300 high centred on the origin has its bottom-left corner at (-300,
    // -150), where the pen starts below.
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
    // The vertical bearing is the glyph's top above the baseline, so taking off half the height
    // gives its middle.
    const float glyphMiddleY = penY + (i.bearing.y - i.size.y / 2.0f) * scale;
    const float gapCentre = (firstLeft + i.size.x * scale + secondLeft) / 2.0f;

    EXPECT_THAT(At(firstCentre, glyphMiddleY), ElementsAre(255, 255, 255, 255)) << "inside the first I";
    EXPECT_THAT(At(secondLeft + i.size.x * scale / 2.0f, glyphMiddleY), ElementsAre(255, 255, 255, 255));
    EXPECT_THAT(At(gapCentre, glyphMiddleY), ElementsAre(0, 0, 0, 255)) << "between the letters";
    EXPECT_GT(text.textSize.x, 100.0f);
    // The whole string goes out as one draw; the assert also guards the index below.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, UIDrawRecord::Text);
}

} // namespace
