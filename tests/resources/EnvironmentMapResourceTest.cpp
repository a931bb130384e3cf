// Environment maps: every face of every cube map is the built-in sky image.
#include "ResourceTestSupport.h"
#include "resources/EnvironmentMapResource.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using restest::CapturedOutput;
using testsupport::GlErrors;

class EnvironmentMapResourceTest : public testsupport::GlTest {
protected:
    // Reads one face back as tightly packed RGB. The pack alignment has to be 1 for that: with the
    // default of 4, a row of 5 pixels would take 16 bytes instead of 15, and the write would run
    // past the buffer. The default is restored afterwards, but the cube map stays bound.
    static std::vector<std::uint8_t> FaceBytes(GLuint cubeMap, int face, int width, int height) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 3));
        glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The six face targets are consecutive values, so face 0 to 5 can be added to the first.
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return bytes;
    }
    static GLint FaceParameter(GLuint cubeMap, int face, GLenum name) {
        // Starts at -1 so that a query that fails is not mistaken for a real 0.
        GLint value = -1;
        glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, name, &value);
        return value;
    }
};

TEST_F(EnvironmentMapResourceTest, EveryFaceOfEveryMapIsTheBuiltInImage) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 3 forces RGB, the same layout that FaceBytes reads back. The path is relative, so the
    // test must run where the content tree is.
    stbi_uc* image = stbi_load(EnvironmentMapResource::kFaceImagePath, &width, &height, &channels, 3);
    ASSERT_NE(image, nullptr) << "the content tree holds the sky image";
    const std::vector<std::uint8_t> expected(image, image + width * height * 3);
    stbi_image_free(image);

    GLuint firstName = 0;
    std::string unloading;
    {
        CapturedOutput building;
        const EnvironmentMapResource first("CompiledResources/EnvironmentMaps/a.png", QEL::_GUID{});
        const EnvironmentMapResource second("CompiledResources/EnvironmentMaps/b.png", QEL::_GUID{});
        // Construction prints nothing.
        EXPECT_EQ(building.Take().first, "");
        ASSERT_NE(first.GetCubeMap(), 0u);
        ASSERT_NE(second.GetCubeMap(), first.GetCubeMap());
        firstName = first.GetCubeMap();
        for (const EnvironmentMapResource* map : {&first, &second}) {
            for (int face = 0; face < 6; ++face) {
                EXPECT_EQ(FaceBytes(map->GetCubeMap(), face, width, height), expected) << "face " << face;
            }
        }
        EXPECT_TRUE(GlErrors().empty());
        // Started as the last step of the block, so that it holds what the destructors print.
        // Locals go in reverse order, so b is reported before a.
        testing::internal::CaptureStdout();
    }
    unloading = testing::internal::GetCapturedStdout();
    // The name was saved inside the block because the object that knew it is gone.
    EXPECT_EQ(glIsTexture(firstName), GL_FALSE) << "the destructor deletes the cube map";
    EXPECT_EQ(unloading, "Unloading Resource: CompiledResources/EnvironmentMaps/b.png\n"
                   "Unloading Resource: CompiledResources/EnvironmentMaps/a.png\n");
}

TEST_F(EnvironmentMapResourceTest, FourChannelImageIsUploadedAsRgb) {
    testsupport::TempDir dir;
    const int width = 5;
    const int height = 5; // faces are square; an odd width checks the row packing
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<std::uint8_t>(i * 11 + 1);
        // Leaves out every fourth byte, the alpha, to get the bytes the faces should hold.
        if (i % 4 != 3) {
            rgb.push_back(rgba[i]);
        }
    }
    // The face path is relative, so the same path under the temporary directory is what the
    // resource opens once the working directory has changed.
    const std::filesystem::path image = dir.Path() / EnvironmentMapResource::kFaceImagePath;
    std::filesystem::create_directories(image.parent_path());
    ASSERT_NE(stbi_write_png(image.c_str(), width, height, 4, rgba.data(), width * 4), 0);
    restest::ScopedWorkingDirectory cwd(dir.Path());

    // An optional lets the map be built after capturing has started and be destroyed at a chosen
    // point, under a second capture that takes its unloading line.
    std::optional<EnvironmentMapResource> map;
    CapturedOutput output;
    map.emplace("CompiledResources/EnvironmentMaps/x.png", QEL::_GUID{});
    EXPECT_EQ(output.Take().first, "");
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(FaceParameter(map->GetCubeMap(), face, GL_TEXTURE_WIDTH), width);
        EXPECT_EQ(FaceBytes(map->GetCubeMap(), face, width, height), rgb) << "face " << face;
    }
    EXPECT_EQ(FaceParameter(map->GetCubeMap(), 0, GL_TEXTURE_ALPHA_SIZE), 0) << "no alpha channel is kept";
    EXPECT_TRUE(GlErrors().empty());
    CapturedOutput quiet;
    map.reset();
}

// The cube map is built when it is first asked for, once: the image is read
// (and its absence reported) then, not at construction.
TEST_F(EnvironmentMapResourceTest, MissingImageIsReportedOncePerFaceWhenTheMapIsFirstAskedFor) {
    testsupport::TempDir dir;
    restest::ScopedWorkingDirectory cwd(dir.Path());
    GLint width = -1;
    std::string constructed;
    // Held in an optional so that a second capture can replace the first: one for construction,
    // one for everything after it.
    std::optional<CapturedOutput> output(std::in_place);
    {
        const EnvironmentMapResource map("CompiledResources/EnvironmentMaps/x.png", QEL::_GUID{});
        constructed = output->Take().first;
        output.emplace();
        // A missing image still gives a texture name, and asking again returns the same one
        // without reading, or reporting, a second time.
        const GLuint name = map.GetCubeMap();
        EXPECT_NE(name, 0u);
        EXPECT_EQ(map.GetCubeMap(), name);
        width = FaceParameter(map.GetCubeMap(), 0, GL_TEXTURE_WIDTH);
    }
    EXPECT_EQ(constructed, "");
    // Taken after the block has ended, so the unloading line is included.
    const auto [out, err] = output->Take();
    EXPECT_EQ(width, 0) << "the face stays unspecified";
    std::string expected;
    // The same path is tried for each of the six faces, which gives six equal lines. Any repeated
    // build would add six more.
    for (int face = 0; face < 6; ++face) {
        expected += "Cubemap texture failed to load at path: Resources/EnvironmentMaps/Skybox-Space/Space1.png\n";
    }
    EXPECT_EQ(out, expected + "Unloading Resource: CompiledResources/EnvironmentMaps/x.png\n");
    EXPECT_TRUE(GlErrors().empty());
}

} // namespace
