/*
 * Checks ParseDds against DDS files built in memory, so no image files are needed. Dds makes a
 * header and matching level data, a test may then shorten or damage the bytes, and Parse hands
 * them to the reader. The tests cover how many levels are kept, what happens when the data ends
 * early, and which files are refused. The expected sizes come from LevelBytes, which the file
 * builder uses as well.
 */
#include "resources/DdsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sides are rounded up to whole 4x4 blocks, so even 1x1 takes one. 256x128 with 16-byte blocks
// gives 64 * 32 * 16 = 32768. The sides must be small enough for w + 3 to fit in 32 bits; the
// cases with the largest sides state their data length instead.
std::size_t LevelBytes(std::uint32_t w, std::uint32_t h, std::size_t block) {
    return ((w + 3) / 4) * ((h + 3) / 4) * block;
}

// A header and `dataBytes` bytes of level data (default: exactly what the
// stated levels need, sides halving without stopping at 1).
std::vector<std::uint8_t> Dds(std::uint32_t w, std::uint32_t h, std::uint32_t mips, const char* code,
                              long dataBytes = -1) {
    std::vector<std::uint8_t> bytes(kDdsHeaderBytes, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    put(12, h);
    put(16, w);
    put(28, mips);
    std::memcpy(bytes.data() + 84, code, 4);
    // Only the last character is looked at: a '1' means 8-byte blocks, anything else 16.
    const std::size_t block = code[3] == '1' ? 8 : 16;
    std::size_t need = 0;
    // A count of 0 is treated as one level, and the loop ends early once a side is 0. 256x128 with
    // 9 levels adds up only eight.
    for (std::uint32_t i = 0, x = w, y = h; i < (mips == 0 ? 1 : mips) && x && y; ++i, x >>= 1, y >>= 1) {
        need += LevelBytes(x, y, block);
    }
    bytes.resize(kDdsHeaderBytes + (dataBytes < 0 ? need : static_cast<std::size_t>(dataBytes)), 0xab);
    return bytes;
}

// The image is returned even when parsing fails, so callers that care must pass ok.
DdsImage Parse(const std::vector<std::uint8_t>& bytes, bool* ok = nullptr) {
    DdsImage image;
    const bool parsed = ParseDds(bytes.data(), bytes.size(), image);
    if (ok != nullptr) {
        *ok = parsed;
    }
    return image;
}

TEST(DdsFileTest, LevelsStopWhenASideReachesZero) {
    struct Case {
        std::uint32_t w, h, mips;
        const char* code;
        std::size_t levels;
        std::uint32_t lastW, lastH;
    };
    const std::vector<Case> cases = {
        {256, 128, 9, "DXT5", 8, 2, 1},    // level 8 would be 1x0
        {512, 128, 10, "DXT5", 8, 4, 1},   // levels 8 and 9 would be 2x0, 1x0
        {1024, 1024, 11, "DXT1", 11, 1, 1},
        {64, 64, 0, "DXT3", 1, 64, 64},    // a count of 0 is one level
        {64, 64, 1, "DXT1", 1, 64, 64},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const DdsImage image = Parse(Dds(c.w, c.h, c.mips, c.code), &ok);
        ASSERT_TRUE(ok) << c.w << "x" << c.h;
        EXPECT_EQ(image.width, c.w);
        EXPECT_EQ(image.height, c.h);
        ASSERT_EQ(image.levels.size(), c.levels) << c.w << "x" << c.h << " with " << c.mips;
        EXPECT_EQ(image.levels.back().width, c.lastW);
        EXPECT_EQ(image.levels.back().height, c.lastH);
    }
    const DdsImage square = Parse(Dds(1024, 1024, 11, "DXT1"));
    EXPECT_EQ(square.levels.back().size, 8u) << "a 1x1 DXT1 level is one block";
    // Offsets count from the start of the level data, not of the file: the second level is at
    // 524288, without the header.
    EXPECT_EQ(square.levels[1].offset, LevelBytes(1024, 1024, 8));
    EXPECT_EQ(square.internalFormat, 0x83F1u);
    EXPECT_EQ(Parse(Dds(4, 4, 1, "DXT3")).internalFormat, 0x83F2u);
    EXPECT_EQ(Parse(Dds(4, 4, 1, "DXT5")).internalFormat, 0x83F3u);
}

TEST(DdsFileTest, ShortDataKeepsTheLevelsThatFit) {
    // 32768 + 8192 bytes hold two levels. The 10 extra bytes are a start on the third, which needs
    // 2048, and it must be dropped whole.
    const std::size_t twoLevels = LevelBytes(256, 128, 16) + LevelBytes(128, 64, 16);
    const DdsImage image = Parse(Dds(256, 128, 9, "DXT5", static_cast<long>(twoLevels + 10)));
    EXPECT_EQ(image.levels.size(), 2u);
}

TEST(DdsFileTest, BadFilesAreRejected) {
    std::vector<std::uint8_t> wrongMagic = Dds(16, 16, 1, "DXT1");
    wrongMagic[3] = 'X';
    const std::vector<std::uint8_t> full = Dds(16, 16, 1, "DXT1");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The 8 bytes for level 0 fall short of the 128 it needs. The largest sides give 2^30 blocks
    // each way, and 2^60 blocks of 16 bytes are 2^64, which wraps to 0 and would seem to fit.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"shorter than its header", std::vector<std::uint8_t>(full.begin(), full.begin() + 127)},
        {"wrong magic", wrongMagic},
        {"DXT2", Dds(16, 16, 1, "DXT2")},
        {"DXT4", Dds(16, 16, 1, "DXT4")},
        {"code not starting with D", Dds(16, 16, 1, "ATI1")},
        {"no data for level 0", Dds(16, 16, 1, "DXT1", 8)},
        {"zero width", Dds(0, 16, 1, "DXT1", 64)},
        // Block counts whose byte size wraps a 64-bit product to 0 (DXT5) or
        // claims far more than the file holds (DXT1).
        {"largest sides, DXT5", Dds(4294967295u, 4294967295u, 1, "DXT5", 64)},
        {"largest sides, DXT1", Dds(4294967295u, 4294967295u, 1, "DXT1", 64)},
        {"largest sides, many levels", Dds(4294967295u, 4294967295u, 32, "DXT5", 4096)},
        {"wide and flat", Dds(4294967295u, 4, 1, "DXT5", 64)},
    };
    for (const Case& c : cases) {
        bool ok = true;
        Parse(c.bytes, &ok);
        EXPECT_FALSE(ok) << c.name;
    }
}

} // namespace
