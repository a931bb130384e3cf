/*
 * Checks that CheckFontFile accepts the game's two fonts and refuses damaged or non-regular files
 * with the expected reason. Most damaged cases start from the bytes of the first font, change a
 * few at offsets found through the font's own table directory, and are written to a temporary
 * folder. The reason is an output string, which must come back empty on success and also for a
 * missing file.
 */
#include "core/FontFileCheck.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game's fonts, fetched at set-up (the tests run in content/).
const char* const kFonts[] = {"Resources/Fonts/JosefinSans-Bold.ttf", "Resources/Fonts/fa-solid-900.ttf"};

// TrueType numbers are big-endian: the bytes 00 00 01 2C read as 300. Each char passes through
// uint8_t first, because a byte of 0x80 or more would otherwise sign-extend where char is signed
// and spoil the higher bits.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    return (std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8) | static_cast<std::uint8_t>(bytes[at + 3]);
}

void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

// The directory record of `tag` (its offset in the file), or 0.
std::size_t RecordOf(const std::string& font, const char* tag) {
    // The file starts with a 12-byte header whose bytes 4 and 5 count the tables. Records of 16
    // bytes follow: tag, checksum, offset (at +8) and length (at +12). The third record, for
    // example, starts at 12 + 2 * 16 = 44.
    const std::size_t count = (static_cast<std::uint8_t>(font[4]) << 8) | static_cast<std::uint8_t>(font[5]);
    for (std::size_t i = 0; i < count; ++i)
        if (font.compare(12 + i * 16, 4, tag) == 0)
            return 12 + i * 16;
    // No record can start at 0, since the header is there.
    return 0;
}

class FontFileCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so `text` is read
        // only when both fonts exist.
        for (const char* font : kFonts)
            if (!fs::is_regular_file(font))
                GTEST_SKIP() << font << " is not there (scripts/setup.sh fetches it)";
        text = testsupport::ReadFile(kFonts[0]);
    }

    bool Check(const fs::path& path, std::string& why) const { return Tarnex::CheckFontFile(path.string(), why); }

    testsupport::TempDir dir;
    std::string text;
};

TEST_F(FontFileCheckTest, TheGameFontsPassAndImGuiBuildsThem) {
    for (const char* font : kFonts) {
        // Starts non-empty to prove that a successful check clears it.
        std::string why = "unset";
        EXPECT_TRUE(Tarnex::CheckFontFile(font, why)) << font << ": " << why;
        EXPECT_EQ(why, "");
    }
    ImFontAtlas atlas;
    atlas.AddFontFromFileTTF(kFonts[0], 15.0f);
    ImFontConfig merge;
    // Merging adds the icons to the font added before, so the text font has to come first.
    merge.MergeMode = true;
    // ImGui keeps the pointer to this range list until the atlas is built, so the array must live
    // that long; the 0 ends the list.
    static const ImWchar kIcons[] = {0xE005, 0xF8FF, 0};
    atlas.AddFontFromFileTTF(kFonts[1], 14.0f, &merge, kIcons);
    EXPECT_TRUE(atlas.Build());
}

TEST_F(FontFileCheckTest, DamagedFilesAreRefusedSayingWhy) {
    std::string random(4096, '\0');
    // A fixed seed and a generator of its own give the same "random" bytes on every run. The top
    // byte of the state is used because the low bits of such a generator repeat after short
    // periods.
    std::uint32_t state = 12345;
    for (char& c : random) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    std::string tableTooLong = text;
    // Sets the glyph table's length to that of the whole file; as the table does not start at 0,
    // its end falls past the file's end.
    PutU32(tableTooLong, RecordOf(text, "glyf") + 12, static_cast<std::uint32_t>(text.size()));
    std::string locaPastGlyf = text;
    const std::size_t loca = U32At(text, RecordOf(text, "loca") + 8);
    // Byte 51 of "head" is the low byte of the offset format: 1 means 32-bit offsets in "loca", 0
    // means 16-bit offsets stored halved. The second entry, which ends glyph 0, is therefore at +4
    // or at +2, and 0xFFFF in the short form means byte 131070.
    const bool longOffsets = text[U32At(text, RecordOf(text, "head") + 8) + 51] == 1;
    if (longOffsets)
        PutU32(locaPastGlyf, loca + 4, 0x7fffffff);
    else
        locaPastGlyf[loca + 2] = locaPastGlyf[loca + 3] = '\xff';
    std::string noUnicodeMap = text;
    const std::size_t cmap = U32At(text, RecordOf(text, "cmap") + 8);
    noUnicodeMap[cmap + 2] = noUnicodeMap[cmap + 3] = '\0'; // no encoding records

    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"empty", "", "too short for a font"},
        {"random", random, "not a TrueType font"},
        {"half", text.substr(0, text.size() / 2), "a table runs past the end of the file"},
        {"header only", text.substr(0, 12), "table directory runs past the end of the file"},
        {"table past the end", tableTooLong, "a table runs past the end of the file"},
        {"glyph past its table", locaPastGlyf, "glyph 0 lies outside the glyph table"},
        {"no Unicode map", noUnicodeMap, "no Unicode character map"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by the previous one cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(Check(dir.Write(std::string(c.name) + ".ttf", c.bytes), why)) << c.name;
        EXPECT_EQ(why, std::string("is not a usable TrueType font (") + c.why + ")") << c.name;
    }

    // A map naming glyphs past the font's count: the reader would read their
    // metrics past the metrics table.
    std::string fewGlyphs = text;
    // Bytes 4 and 5 of "maxp" hold the glyph count, which becomes 1 while the character map still
    // names higher glyphs.
    const std::size_t maxp = U32At(text, RecordOf(text, "maxp") + 8);
    fewGlyphs[maxp + 4] = '\0';
    fewGlyphs[maxp + 5] = '\1';
    std::string why = "unset";
    EXPECT_FALSE(Check(dir.Write("few glyphs.ttf", fewGlyphs), why));
    // rfind with position 0 tests for a prefix. The glyph number after it depends on the font and
    // is left open.
    EXPECT_EQ(why.rfind("is not a usable TrueType font (character map names glyph ", 0), 0u) << why;
    EXPECT_NE(why.find(" of 1)"), std::string::npos) << why;

    // `why` still holds the previous reason here, so the empty result shows that the check resets
    // it.
    EXPECT_FALSE(Check(dir.Path() / "missing.ttf", why));
    EXPECT_EQ(why, "") << "a missing file has no reason: the caller says it is not found";
    fs::create_directories(dir.Path() / "folder.ttf");
    EXPECT_FALSE(Check(dir.Path() / "folder.ttf", why));
    EXPECT_EQ(why, "is a folder, not a regular file");
    const fs::path pipe = dir.Path() / "pipe.ttf";
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a check
    // that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(Check(pipe, why)) << "a pipe does not block the check";
    EXPECT_EQ(why, "is a pipe, not a regular file");
}

} // namespace
