/*
 * Finds where each mip level of a DXT-compressed DDS file lies in its bytes, without copying or
 * decoding them. ParseDds checks the magic and format code, reads the sizes from the header, then
 * walks the levels from the largest down until the count, a zero side or the end of the data stops
 * it.
 */
#include "resources/DdsFile.h"

namespace {

constexpr std::uint32_t kDxt1 = 0x83F1; // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
constexpr std::uint32_t kDxt3 = 0x83F2; // GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
constexpr std::uint32_t kDxt5 = 0x83F3; // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT

// Assembles little-endian bytes one at a time, so neither the host's byte order nor the alignment
// of p matters.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

} // namespace

bool ParseDds(const std::uint8_t* data, std::size_t size, DdsImage& image) {
    image = DdsImage{};
    if (data == nullptr || size < kDdsHeaderBytes) {
        return false;
    }
    if (data[0] != 'D' || data[1] != 'D' || data[2] != 'S' || data[3] != ' ' || data[84] != 'D') {
        return false;
    }
    std::uint64_t blockBytes = 0;
    switch (data[87]) {
    case '1':
        image.internalFormat = kDxt1;
        blockBytes = 8;
        break;
    case '3':
        image.internalFormat = kDxt3;
        blockBytes = 16;
        break;
    case '5':
        image.internalFormat = kDxt5;
        blockBytes = 16;
        break;
    default:
        return false;
    }
    image.height = ReadU32(data + 12);
    image.width = ReadU32(data + 16);
    const std::uint32_t mipCount = ReadU32(data + 28);
    const std::uint32_t levelCount = mipCount == 0 ? 1 : mipCount;

    const std::uint64_t dataBytes = size - kDdsHeaderBytes;
    std::uint64_t offset = 0;
    std::uint64_t width = image.width, height = image.height;
    for (std::uint32_t level = 0; level < levelCount && width != 0 && height != 0; ++level) {
        // Sides below 2^32 give block counts below 2^60, whose product with the
        // block size can still wrap: compare counts, not bytes.
        const std::uint64_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
        // offset never exceeds dataBytes, as it grows only by levels that passed this test, so the
        // subtraction cannot wrap. A 256 x 256 level in 8-byte blocks has 64 * 64 = 4096 blocks
        // and needs 32768 bytes.
        if (blocks > (dataBytes - offset) / blockBytes) {
            break;
        }
        const std::uint64_t levelBytes = blocks * blockBytes;
        image.levels.push_back({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                static_cast<std::size_t>(offset), static_cast<std::size_t>(levelBytes)});
        offset += levelBytes;
        width >>= 1;
        height >>= 1;
    }
    return !image.levels.empty();
}
