/*
 * Runs TextureResource against a real GL context and checks what it leaves behind: GL state read
 * back with queries, getter values, and the exact text written to stderr. Decoded images and DDS
 * files behave differently, and the tests pin both: a failed decode still leaves a GL texture
 * without storage, while a rejected DDS leaves texture id 0. Input files are made in a temporary
 * directory, apart from one DDS taken from the compiled resources. Output is captured around
 * construction, destruction or both, so where a capture starts and ends decides which messages a
 * test sees.
 */
#include "resources/TextureResource.h"

#include "CompiledRecords.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::GlErrors;

class TextureResourceTest : public testsupport::GlTest {
protected:
    // A width x height PNG of `channels` channels whose bytes count up.
    std::string WritePng(const std::string& name, int width, int height, int channels,
                         std::vector<std::uint8_t>& pixels) {
        pixels.resize(static_cast<std::size_t>(width * height * channels));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Seven is odd, so the bytes repeat only after 256 entries. The 5 x 3 images have at
            // most 60 bytes, all different, which makes a shifted or swapped byte show up in the
            // comparison. The first values are 3, 10 and 17; entry 37 wraps from 262 to 6.
            pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        const std::string path = (dir.Path() / name).string();
        EXPECT_NE(stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels), 0);
        return path;
    }

    static GLint LevelParameter(GLuint texture, GLint level, GLenum name) {
        // A query that GL rejects leaves this untouched, so -1 tells a failed query from a real
        // answer of 0, which several tests expect for a level without storage.
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    // Works on the active texture unit, like LevelParameter, and leaves that unit with no 2D
    // texture bound. A test that needs its binding afterwards has to bind again.
    static GLint Parameter(GLuint texture, GLenum name) {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    testsupport::TempDir dir;
};

TEST_F(TextureResourceTest, DecodedImagesUploadByteExactInTheirChannelFormat) {
    struct Case {
        int channels;
        GLint internalFormat;
        GLenum clientFormat;
    };
    const std::vector<Case> cases = {
        {1, GL_RED, GL_RED},
        {2, GL_RG8, GL_RG},
        {3, GL_RGB8, GL_RGB},
        {4, GL_RGBA8, GL_RGBA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        std::vector<std::uint8_t> pixels;
        // Odd width: rows are 5, 10 or 15 bytes, not a multiple of four.
        const std::string path = WritePng("image" + std::to_string(c.channels) + ".png", 5, 3, c.channels, pixels);
        // The capture spans the inner scope, so it holds the output of both constructor and
        // destructor. The comparison after the scope expects the two deletion lines alone, which
        // also proves that a successful load writes nothing to stderr.
        testing::internal::CaptureStderr();
        {
            TextureResource texture(path, QEL::_GUID{});
            ASSERT_NE(texture.GetTextureId(), 0u);
            EXPECT_EQ(texture.GetWidth(), 5);
            EXPECT_EQ(texture.GetHeight(), 3);
            EXPECT_EQ(texture.GetChannelCount(), c.channels);
            EXPECT_EQ(texture.GetPixelFormat(), c.clientFormat);
            EXPECT_EQ(texture.GetPath(), path);
            EXPECT_EQ(LevelParameter(texture.GetTextureId(), 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
            EXPECT_EQ(Parameter(texture.GetTextureId(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(Parameter(texture.GetTextureId(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(Parameter(texture.GetTextureId(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);

            // The 16 extra bytes of 0xee are a guard zone behind the image; the first of them is
            // checked after the readback.
            std::vector<std::uint8_t> back(pixels.size() + 16, 0xee);
            glBindTexture(GL_TEXTURE_2D, texture.GetTextureId());
            // Rows must come back tightly packed to match the source bytes. With an alignment of
            // 4, the three-channel image's 15-byte rows would start at 0, 16 and 32, ending at
            // byte 47 instead of 45 and running into the guard zone.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, c.clientFormat, GL_UNSIGNED_BYTE, back.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + static_cast<long>(pixels.size())),
                      pixels);
            EXPECT_EQ(back[pixels.size()], 0xee) << "nothing written past the image";
            EXPECT_TRUE(GlErrors().empty());
            GLint unpack = 0;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
            EXPECT_EQ(unpack, 4) << "the upload leaves the unpack alignment as it found it";
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Deleting TextureResource " + path + "\nTextureResource deleted successfully\n");
    }
}

TEST_F(TextureResourceTest, EmptyPathMakesNoTexture) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    TextureResource texture("", QEL::_GUID{});
    // Both captures end while the texture is still alive, so they cover construction only and not
    // what the destructor writes.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(texture.GetTextureId(), 0u);
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_EQ(texture.GetHeight(), 0);
}

TEST_F(TextureResourceTest, UndecodableImageIsReportedAndLeavesAnEmptyTexture) {
    // An upper-case ".DDS" is not the DDS reader's; stb_image cannot read it,
    // and the line says why.
    const std::string path = dir.Write("Broken.DDS", std::string("DDS ") + std::string(200, '\0')).string();
    testing::internal::CaptureStderr();
    {
        TextureResource texture(path, QEL::_GUID{});
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: Couldn't create texture " + path + "! The decoder says \"unknown image type\".\n");
        EXPECT_NE(texture.GetTextureId(), 0u) << "the GL texture still exists";
        EXPECT_EQ(LevelParameter(texture.GetTextureId(), 0, GL_TEXTURE_WIDTH), 0) << "without storage";
        EXPECT_EQ(texture.GetPath(), "");
        EXPECT_EQ(texture.GetPixelFormat(), static_cast<GLenum>(GL_RGBA));
        EXPECT_TRUE(GlErrors().empty());
        // A second capture starts just before the scope closes, to separate the destructor's text
        // from the constructor's error line. The path is empty in the deletion message because the
        // failed load left GetPath() empty.
        testing::internal::CaptureStderr();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Deleting TextureResource \nTextureResource deleted successfully\n");
}

// A PNG signature and an IHDR chunk claiming width x height RGBA pixels, and
// no image data (33 bytes).
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would stop after the 8-byte signature. The 16 bytes are that signature, the chunk length 13
    // and the chunk type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores integers with the highest byte first, so 8193 becomes 00 00 20 01.
    for (const std::uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((side >> shift) & 0xff));
    // Bit depth 8 and colour type 6 (RGBA), then zero for the compression, filter and interlace
    // methods. Together with the checksum this brings the total to 16 + 8 + 5 + 4 = 33 bytes.
    bytes += std::string("\x08\x06\0\0\0", 5);
    bytes += std::string(4, '\0'); // the checksum, which the decoder does not check
    return bytes;
}

TEST_F(TextureResourceTest, ImagesClaimingTooManyPixelsAreRefusedUnread) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        const char* line; // after "ERROR: Couldn't create texture <path>!"
    };
    // The cases cover each side alone, both sides, and the exact limit. Sides beyond the int range
    // are reported as 2147483647. A side of exactly 8192 passes the size check, so that file fails
    // later for lack of image data and its line ends right after the exclamation mark.
    const std::vector<Case> cases = {
        {"bomb", 16384, 16384,
         " Its header claims 16384 x 16384 pixels; both its width and its height are more than the 8192 pixels a "
         "side may have."},
        {"wide", 8193, 1, " Its header claims 8193 x 1 pixels; its width is more than the 8192 pixels a side may have."},
        {"tall", 1, 8193, " Its header claims 1 x 8193 pixels; its height is more than the 8192 pixels a side may have."},
        // So many that the decoder will not even describe the image.
        {"sixty thousand a side", 60000, 60000,
         " Its header claims 60000 x 60000 pixels; both its width and its height are more than the 8192 pixels a "
         "side may have."},
        {"past the int range", 0x80000000u, 0xffffffffu,
         " Its header claims 2147483647 x 2147483647 pixels; both its width and its height are more than the 8192 "
         "pixels a side may have."},
        {"at the limit but without data", 8192, 8192, ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(std::string(c.name) + ".png", PngHeaderOnly(c.width, c.height)).string();
        // Confirms that the zero bytes inside the header survived being built and written; a
        // truncated file would fail for another reason than its size.
        ASSERT_EQ(testsupport::ReadFile(path).size(), 33u);
        testing::internal::CaptureStderr();
        const TextureResource texture(path, QEL::_GUID{});
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: Couldn't create texture " + path + "!" + c.line + "\n")
            << c.name;
        EXPECT_EQ(texture.GetWidth(), 0) << c.name;
        EXPECT_EQ(texture.GetHeight(), 0) << c.name;
        EXPECT_EQ(LevelParameter(texture.GetTextureId(), 0, GL_TEXTURE_WIDTH), 0) << c.name << ": no storage";
        EXPECT_TRUE(GlErrors().empty()) << c.name;
    }

    // A real image at the largest side loads.
    std::vector<std::uint8_t> pixels;
    const TextureResource longest(WritePng("longest.png", 8192, 1, 4, pixels), QEL::_GUID{});
    EXPECT_EQ(longest.GetWidth(), 8192);
    EXPECT_EQ(LevelParameter(longest.GetTextureId(), 0, GL_TEXTURE_WIDTH), 8192);
}

TEST_F(TextureResourceTest, DdsFromTheContentToolUploadsItsLevels) {
    // The hull panel is a 256x128 image that asks for DXT5: its DDS stores nine
    // levels down to 1x1; the loader uploads eight (the ninth would be 1x0).
    const std::optional<std::string> compiled =
        compiled_records::CompiledPathOf("Resources/Textures/Panels/HullPanel.png");
    ASSERT_TRUE(compiled.has_value());
    ASSERT_EQ(compiled->substr(compiled->size() - 4), ".dds");
    const std::string file = testsupport::ReadFile(*compiled);
    // Makes the reads below valid: the level count sits at byte 28, and the pixel data starts
    // after 128 bytes, the 4-byte magic plus a 124-byte header.
    ASSERT_GT(file.size(), 128u);
    std::uint32_t storedLevels = 0;
    std::memcpy(&storedLevels, file.data() + 28, 4);
    EXPECT_EQ(storedLevels, 9u);

    TextureResource texture(*compiled, QEL::_GUID{});
    ASSERT_NE(texture.GetTextureId(), 0u);
    EXPECT_EQ(texture.GetWidth(), 256);
    EXPECT_EQ(texture.GetHeight(), 128);
    EXPECT_EQ(texture.GetChannelCount(), 0);
    EXPECT_EQ(texture.GetPixelFormat(), 0u);
    const GLuint id = texture.GetTextureId();
    // The highest level index, so 7 means eight levels, 0 to 7. Halving 256 x 128 seven times
    // gives the 2 x 1 checked below.
    EXPECT_EQ(Parameter(id, GL_TEXTURE_MAX_LEVEL), 7);
    EXPECT_EQ(Parameter(id, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(Parameter(id, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(LevelParameter(id, 0, GL_TEXTURE_INTERNAL_FORMAT), 0x83F3);
    EXPECT_EQ(LevelParameter(id, 7, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(LevelParameter(id, 7, GL_TEXTURE_HEIGHT), 1);
    // Fatal on a mismatch because the readback below writes the whole level into a 16-byte buffer.
    // A 2 x 1 level still takes one full 4 x 4 block, which is 16 bytes in DXT5.
    ASSERT_EQ(LevelParameter(id, 7, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 16);

    // The last level holds the file's bytes for it: after levels 0 to 6.
    std::size_t offset = 128;
    // Sides are rounded up to whole blocks of 16 bytes. Levels 0 to 6 take 32768, 8192, 2048, 512,
    // 128, 32 and 16 bytes, so level 7 starts at 128 + 43696 = 43824.
    for (int w = 256, h = 128, level = 0; level < 7; ++level, w /= 2, h /= 2) {
        offset += static_cast<std::size_t>(((w + 3) / 4) * ((h + 3) / 4) * 16);
    }
    std::vector<char> last(16);
    glBindTexture(GL_TEXTURE_2D, id);
    glGetCompressedTexImage(GL_TEXTURE_2D, 7, last.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(std::string(last.begin(), last.end()), file.substr(offset, 16));
    EXPECT_TRUE(GlErrors().empty());

    std::string backslashed = *compiled;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    const TextureResource same(backslashed, QEL::_GUID{});
    EXPECT_NE(same.GetTextureId(), 0u) << "backslash paths are read as well";
    EXPECT_EQ(same.GetWidth(), 256);
}

TEST_F(TextureResourceTest, DdsLevelCountZeroIsOneLevel) {
    // An 8 x 8 DXT5 level is 2 x 2 blocks of 16 bytes. The level count at byte 28 is never written
    // and stays zero, which is the case under test.
    std::string bytes(128 + 16 * 4, '\0');
    std::memcpy(bytes.data(), "DDS ", 4);
    const std::uint32_t side = 8;
    std::memcpy(bytes.data() + 12, &side, 4);
    std::memcpy(bytes.data() + 16, &side, 4);
    std::memcpy(bytes.data() + 84, "DXT5", 4);
    TextureResource texture(dir.Write("zero.dds", bytes).string(), QEL::_GUID{});
    ASSERT_NE(texture.GetTextureId(), 0u);
    // GL's own default for this parameter is 1000, so 0 shows that the loader set it for a single
    // level.
    EXPECT_EQ(Parameter(texture.GetTextureId(), GL_TEXTURE_MAX_LEVEL), 0);
    EXPECT_EQ(LevelParameter(texture.GetTextureId(), 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(TextureResourceTest, BadDdsGivesNoTextureAndOneLineNamingIt) {
    std::string header(128, '\0');
    std::memcpy(header.data(), "DDS ", 4);
    const std::uint32_t side = 4, one = 1;
    std::memcpy(header.data() + 12, &side, 4);
    std::memcpy(header.data() + 16, &side, 4);
    std::memcpy(header.data() + 28, &one, 4);
    // Copies the valid 4 x 4 one-level header, puts the four-character code at byte 84 and appends
    // `data` filler bytes. One block needs 8 bytes for DXT1 and 16 for DXT5, so each case can be
    // wrong in one respect: DXT2 and DXT4 come with enough data, while the last DXT5 case is one
    // byte short.
    const auto withCode = [&](const char* code, std::size_t data) {
        std::string bytes = header;
        std::memcpy(bytes.data() + 84, code, 4);
        return bytes + std::string(data, '\x55');
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"shorter than its header", withCode("DXT1", 8).substr(0, 100)},
        {"wrong magic", "XDS " + withCode("DXT1", 8).substr(4)},
        {"DXT2", withCode("DXT2", 16)},
        {"DXT4", withCode("DXT4", 16)},
        {"no D", withCode("BC1 ", 8)},
        {"no data for level 0", withCode("DXT5", 15)},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(std::string(c.name) + ".dds", c.bytes).string();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const TextureResource texture(path, QEL::_GUID{});
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: Couldn't create texture " + path + "! It is no DXT1, DXT3 or DXT5 DDS file.\n")
            << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(texture.GetTextureId(), 0u) << c.name;
    }
    // A file that does not exist also gives id 0. Its output is not captured, so the wording of
    // that message is not pinned here.
    TextureResource missing((dir.Path() / "missing.dds").string(), QEL::_GUID{});
    EXPECT_EQ(missing.GetTextureId(), 0u);
    EXPECT_TRUE(GlErrors().empty());
}

TEST_F(TextureResourceTest, BindSelectsTheUnit) {
    std::vector<std::uint8_t> pixels;
    TextureResource texture(WritePng("bind.png", 2, 2, 4, pixels), QEL::_GUID{});
    texture.Bind(5);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // This query answers for the active unit, so it reads unit 5 only because Bind left that unit
    // active.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE0 + 5);
    EXPECT_EQ(static_cast<GLuint>(bound), texture.GetTextureId());
    UnbindTexture2D();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // The context is shared by the whole suite, and the query helpers bind on whichever unit is
    // active, so unit 0 is made active again for later tests.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(GlErrors().empty());
}

} // namespace
