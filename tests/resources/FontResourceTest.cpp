// The font layout read from its JSON, and text laid out and measured without
// drawing (no OpenGL needed: a layout with no record has no atlas texture).
#include "ResourceTestSupport.h"
#include "resources/FontResource.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// "A" and "V" with a kerning pair, a glyph without a code point, a glyph
// whose code point shares its low byte with "B" (66 + 256 = 322, listed
// after "B"), and the space.
const char* kLayout = R"({
  "atlas": {"width": 200, "height": 100},
  "glyphs": [
    {"unicode": 32, "advance": 0.25},
    {"unicode": 65, "advance": 0.6, "planeBounds": {"left": 0.0, "bottom": 0.0, "right": 0.6, "top": 0.7},
     "atlasBounds": {"left": 10, "bottom": 20, "right": 50, "top": 80}},
    {"unicode": 86, "advance": 0.5, "planeBounds": {"left": 0.05, "bottom": -0.1, "right": 0.55, "top": 0.7}},
    {"advance": 9.0},
    {"unicode": 66, "advance": 0.4},
    {"unicode": 322, "advance": 0.7}
  ],
  "kerning": [
    {"unicode1": 65, "unicode2": 86, "advance": -0.08},
    {"unicode1": 86, "unicode2": 65, "advance": -0.1}
  ]
})";

// A fresh fixture object is built for each test, so the font is read anew every time. That matters
// because measuring text can add glyphs to the font, and a count such as the 4 expected in the
// first test would depend on test order if the font were shared.
class FontLayoutTest : public testing::Test {
protected:
    FontLayoutTest() : font(dir.Write("font.json", kLayout).string(), QEL::_GUID{7, 0, 0, {}}) {}

    // Measures `text` from `pen` with scale 50 and line height 37.
    Vector2 Measure(const std::string& text, Vector2& pen) {
        // The result is taken from the return value. The local extent is there because RenderText
        // writes the same size through its first argument, which the empty text test checks. `pen`
        // is passed on by reference, so the caller sees where the text ended.
        Vector2 extent;
        return font.RenderText(extent, Matrix4x4::Identity(), nullptr, text, pen, 50.0f, Color(1, 1, 1, 1), 37.0f,
                               false);
    }

    // Must stay declared above `font`: members are initialised in declaration order, and the
    // font's initialiser already writes its layout file through `dir`.
    testsupport::TempDir dir;
    FontResource font;
};

TEST_F(FontLayoutTest, GlyphsComeFromTheLayoutKeyedByTheLowByte) {
    EXPECT_EQ(font.GetAtlasSize(), Vector2(200, 100));
    EXPECT_FALSE(font.GetAtlasTexture().has_value()) << "no record names this layout";
    const FontGlyph& a = font.GetGlyphs().at('A');
    EXPECT_FLOAT_EQ(a.advance, 0.6f);
    // The bearing is the left and top of the plane bounds, (0.0, 0.7). The size below is right
    // minus left, 0.6, and top minus bottom, 0.7.
    EXPECT_EQ(a.bearing, Vector2(0.0f, 0.7f));
    EXPECT_FLOAT_EQ(a.size.x, 0.6f);
    EXPECT_FLOAT_EQ(a.size.y, 0.7f);
    // Atlas bounds are divided by the atlas size, in the order left, bottom, right, top: 10/200 =
    // 0.05, 20/100 = 0.2, 50/200 = 0.25 and 80/100 = 0.8.
    EXPECT_FLOAT_EQ(a.textureRect[0], 0.05f);
    EXPECT_FLOAT_EQ(a.textureRect[1], 0.2f);
    EXPECT_FLOAT_EQ(a.textureRect[2], 0.25f);
    EXPECT_FLOAT_EQ(a.textureRect[3], 0.8f);
    // A kerning pair is stored with its first glyph and looked up by the second, so "AV" and "VA"
    // keep separate values.
    EXPECT_FLOAT_EQ(a.kerning.at('V'), -0.08f);
    // 322 = 256 + 66 replaced "B", the element before it.
    EXPECT_FLOAT_EQ(font.GetGlyphs().at('B').advance, 0.7f);
    // Six elements, less the one without a code point and the one that shares a key with another,
    // leave the space, A, V and B.
    EXPECT_EQ(font.GetGlyphs().size(), 4u) << "the glyph without a code point is skipped";
}

TEST_F(FontLayoutTest, KerningAndAdvancesMoveThePenTimesTheScale) {
    Vector2 pen(100.0f, 200.0f);
    Measure("AV", pen);
    // (0.6 - 0.08 + 0.5) * 50 = 51, so the pen ends at 151. Using the "VA" value of -0.1 by
    // mistake would end at 150.
    EXPECT_FLOAT_EQ(pen.x, 100.0f + (0.6f - 0.08f + 0.5f) * 50.0f);
    EXPECT_FLOAT_EQ(pen.y, 200.0f);
}

TEST_F(FontLayoutTest, LineFeedGoesDownOneLineAndBackToTheStart) {
    Vector2 pen(100.0f, 200.0f);
    const Vector2 extent = Measure("A\nA", pen);
    // The second line starts at the pen's original x of 100, not at 0, and one A moves it to 130.
    EXPECT_FLOAT_EQ(pen.x, 100.0f + 0.6f * 50.0f);
    EXPECT_FLOAT_EQ(pen.y, 200.0f - 37.0f);
    // The width is that of the widest line, 30, not the sum of both lines. The height is one line
    // step plus the top of the last line's glyph: 37 + 35 = 72.
    EXPECT_FLOAT_EQ(extent.x, 0.6f * 50.0f);
    EXPECT_FLOAT_EQ(extent.y, 37.0f + 0.7f * 50.0f);

    // With no glyph on either line the extent is just the line step, and the pen drops from 20 to
    // -17 with x unchanged.
    Vector2 alone(10.0f, 20.0f);
    EXPECT_EQ(Measure("\n", alone), Vector2(0.0f, 37.0f));
    EXPECT_EQ(alone, Vector2(10.0f, -17.0f));
}

TEST_F(FontLayoutTest, EmptyTextMeasuresOneLineHighAndLeavesThePen) {
    Vector2 pen(5.0f, 6.0f);
    // Starts at 99 so that an extent left unwritten would be noticed.
    Vector2 extent(99.0f, 99.0f);
    EXPECT_EQ(font.RenderText(extent, Matrix4x4::Identity(), nullptr, "", pen, 50.0f, Color(1, 1, 1, 1), 37.0f,
                              false),
              Vector2(0.0f, 37.0f));
    EXPECT_EQ(extent, Vector2(0.0f, 37.0f)) << "the extent argument receives the result too";
    EXPECT_EQ(pen, Vector2(5.0f, 6.0f));
}

TEST_F(FontLayoutTest, WideTextReportsTheFullWidthAndUnknownCharactersTakeNoRoom) {
    Vector2 pen(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(Measure(std::string(80, 'A'), pen).x, 1920.0f);

    Vector2 start(0.0f, 0.0f);
    // '~' is not in the layout. It adds no advance, so the pen moves by two A's, 60 in all.
    Measure("A~A", start);
    EXPECT_FLOAT_EQ(start.x, 2.0f * 0.6f * 50.0f);
    // Looking the character up inserts it, so the glyph map can grow while text is measured.
    EXPECT_TRUE(font.GetGlyphs().contains('~')) << "a missing character gets an empty glyph";
}

TEST(FontFileTest, UnreadableOrMalformedLayoutsGiveAnEmptyFontWithALine) {
    testsupport::TempDir dir;
    const std::string cases[] = {
        dir.Write("broken.json", "{\"glyphs\": [").string(),
        dir.Write("wrong.json", R"({"atlas": "big", "glyphs": [{"unicode": "A"}, 7], "kerning": {}})").string(),
        (dir.Path() / "missing.json").string(),
    };
    for (const std::string& path : cases) {
        // Capture has to begin before the font is constructed, since the constructor reads the
        // layout and reports its problems. Take gives standard output first and error output
        // second.
        restest::CapturedOutput output;
        FontResource font(path, QEL::_GUID{1, 0, 0, {}});
        const std::string err = output.Take().second;
        EXPECT_TRUE(font.GetGlyphs().empty()) << path;
        EXPECT_EQ(font.GetAtlasSize(), Vector2(0.0f, 0.0f)) << path;
        if (path.find("missing") != std::string::npos) {
            EXPECT_NE(err.find("could not be read"), std::string::npos) << path;
        }
        // wrong.json is valid JSON with several values of the wrong type, so its number of lines
        // is left open. The other two files fail as a whole and must give a single line.
        if (path.find("wrong") == std::string::npos) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line names the file: " << err;
        }
    }
}

// Sizes that are not finite and positive refuse the whole layout, with one
// line, and the font is then as without a layout.
TEST(FontFileTest, ALayoutWithSizesThatAreNotFiniteAndPositiveIsRefusedWhole) {
    testsupport::TempDir dir;
    // This glyph is good by itself, so an empty glyph map below shows that one bad size discards
    // the valid parts as well.
    const std::string glyphs = R"("glyphs": [{"unicode": 65, "advance": 0.6}])";
    const std::pair<std::string, const char*> cases[] = {
        {R"({"atlas": {"width": 0, "height": 100}, )" + glyphs + "}", "\"atlas\" \"width\" 0 is not a size"},
        {R"({"atlas": {"width": 200, "height": -5}, )" + glyphs + "}", "\"atlas\" \"height\" -5 is not a size"},
        {R"({"atlas": {"size": 1e30, "width": 200, "height": 100}, )" + glyphs + "}",
         "\"atlas\" \"size\" 1e+30 is not a size"},
        {R"({"atlas": {"width": "wide", "height": 100}, )" + glyphs + "}", "\"atlas\" \"width\" \"wide\" is not a size"},
        {R"({"metrics": {"lineHeight": 0}, )" + glyphs + "}", "\"metrics\" \"lineHeight\" 0 is not a size"},
        {R"({"glyphs": [{"unicode": 65, "advance": 1e30}]})", "a glyph's \"advance\" 1e+30 lies beyond"},
        {R"({"glyphs": [{"unicode": 65, "planeBounds": {"left": -1e30}}]})",
         "a glyph's plane bound \"left\" -1e+30 lies beyond"},
    };
    for (const auto& [json, why] : cases) {
        const std::string path = dir.Write("f.json", json).string();
        restest::CapturedOutput output;
        FontResource font(path, QEL::_GUID{1, 0, 0, {}});
        // Taking a reference is when a loaded resource is announced, so it must happen inside the
        // capture for the missing "is loaded" text to mean anything.
        font.AddReference();
        const auto [out, err] = output.Take();
        EXPECT_EQ(out.find("is loaded"), std::string::npos) << out;
        EXPECT_TRUE(font.GetGlyphs().empty()) << json;
        EXPECT_EQ(font.GetAtlasSize(), Vector2(0.0f, 0.0f)) << json;
        // rfind with position 0 can match at the very start or not at all, which makes this a
        // "starts with" check. The rest of the line is checked below.
        EXPECT_EQ(err.rfind("Font layout \"" + path + "\": " + why, 0), 0u) << err;
        EXPECT_NE(err.find("; the layout is refused and the font has no glyphs\n"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

} // namespace
