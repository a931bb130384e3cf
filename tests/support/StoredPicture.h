#pragma once

// Stored-image checks of window pictures read back from OpenGL.

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

namespace testsupport {

// Rows top first (for PNG files) from rows bottom first (as glReadPixels gives them).
inline std::vector<std::uint8_t> TopFirst(const std::vector<std::uint8_t>& bottomFirst, int width, int height) {
    std::vector<std::uint8_t> out(bottomFirst.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * row,
                    bottomFirst.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    return out;
}

// The current context renders with Mesa's llvmpipe, where pictures are exact.
inline bool ExactDriver() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
}

// Compares an RGBA picture (rows top first) with its stored PNG: exact on
// Mesa's llvmpipe, within 8 per channel elsewhere. On a mismatch the picture
// and a diff image (red where pixels differ) are written to the temporary
// folder. VEL_UPDATE_PICTURES=1 stores the picture as the new reference instead.
inline void ExpectMatchesStored(const std::vector<std::uint8_t>& picture, int width, int height,
                                const std::filesystem::path& stored) {
    const std::string name = stored.stem().string();
    if (const char* update = std::getenv("VEL_UPDATE_PICTURES"); update != nullptr && std::strcmp(update, "1") == 0) {
        ASSERT_NE(stbi_write_png(stored.c_str(), width, height, 4, picture.data(), width * 4), 0);
        std::cerr << "stored " << stored << std::endl;
        return;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* expected = stbi_load(stored.c_str(), &w, &h, &n, 4);
    const std::filesystem::path actualPath = std::filesystem::temp_directory_path() / (name + ".actual.png");
    const std::filesystem::path diffPath = std::filesystem::temp_directory_path() / (name + ".diff.png");
    if (expected == nullptr || w != width || h != height) {
        stbi_write_png(actualPath.c_str(), width, height, 4, picture.data(), width * 4);
        if (expected != nullptr)
            stbi_image_free(expected);
        FAIL() << "no stored picture of " << width << " x " << height << " at " << stored
               << "; this run's picture: " << actualPath;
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
        stbi_write_png(actualPath.c_str(), width, height, 4, picture.data(), width * 4);
        stbi_write_png(diffPath.c_str(), width, height, 4, diff.data(), width * 4);
    }
    EXPECT_EQ(differing, 0) << "pixels differ from " << stored << " (tolerance " << tolerance << "); picture "
                            << actualPath << ", diff " << diffPath;
}

} // namespace testsupport
