#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A DXT-compressed DirectDraw Surface as the texture loader uploads it. Only
// the magic "DDS ", the height (offset 12), width (16), mip-map count (28) and
// the pixel-format code (84: first byte "D", fourth "1", "3" or "5") of the
// 128-byte header are read; the levels follow the header, level 0 first,
// packed with no padding.
struct DdsLevel {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t offset = 0; // from the end of the header
    std::size_t size = 0;
};

struct DdsImage {
    std::uint32_t width = 0;  // of level 0, as the header gives it
    std::uint32_t height = 0;
    std::uint32_t internalFormat = 0; // GL_COMPRESSED_RGBA_S3TC_DXT{1,3,5}_EXT
    // The levels that can be uploaded: below the header's count (a count of 0
    // is one level), while both sides are non-zero (sides halve without
    // stopping at 1), and only while the level's blocks lie within the data.
    std::vector<DdsLevel> levels;
};

inline constexpr std::size_t kDdsHeaderBytes = 128;

// False when the bytes are shorter than the header, the magic or the code is
// wrong, or not even level 0 fits in the data.
bool ParseDds(const std::uint8_t* data, std::size_t size, DdsImage& image);
