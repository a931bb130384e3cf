/*
 * Turns image files into block-compressed DDS data with a full mip chain, and reads and writes the
 * small JSON settings that go with a texture. DecodeRgba produces the RGBA bytes that EncodeDds
 * takes. EncodeDds writes a header, then alternates CompressLevel and HalveImage down to a 1x1
 * level. The settings are not consulted by the encoder, so its caller has to turn the chosen
 * compression into the withAlpha argument.
 */
#include "TextureCompiler.h"

#include "FileUtil.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <stb/stb_dxt.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

namespace contenttool {

namespace {

// Overwrites four bytes in place and does not grow the string, so offset + 4 must lie within it.
void PutU32(std::string& out, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xffu);
    }
}

// Halves an RGBA image with a 2x2 box filter (a side of 1 stays 1).
std::vector<std::uint8_t> HalveImage(const std::vector<std::uint8_t>& src, int width, int height) {
    // Odd sides round down: a width of 5 becomes 2, built from columns 0 to 3.
    const int w = std::max(1, width / 2);
    const int h = std::max(1, height / 2);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The clamp takes effect when a side is 1. The same pixel is then read twice, and
            // dividing by four still gives a true average.
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int px, int py) {
                    return unsigned{src[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(px)) * 4 + static_cast<std::size_t>(c)]};
                };
                // Adding 2 rounds to nearest: 10, 10, 11, 11 sum to 42, and 44 / 4 = 11. The
                // largest case, 1022 / 4, is 255 and still fits a byte.
                const unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                dst[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
                    static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return dst;
}

// Appends one level's 4x4 blocks, edge pixels repeated to fill partial blocks.
void CompressLevel(const std::vector<std::uint8_t>& rgba, int width, int height, bool withAlpha, std::string& out) {
    unsigned char block[64];
    unsigned char packed[16];
    // DXT5 puts 8 bytes of alpha before the 8 bytes of colour that make up a DXT1 block. The
    // packed buffer is sized for the larger form.
    const std::size_t blockBytes = withAlpha ? 16 : 8;
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            for (int py = 0; py < 4; ++py) {
                for (int px = 0; px < 4; ++px) {
                    // In a level 5 pixels wide, the second block starts at column 4 and reads that
                    // column four times.
                    const int x = std::min(bx + px, width - 1);
                    const int y = std::min(by + py, height - 1);
                    std::memcpy(block + (py * 4 + px) * 4,
                                rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                               static_cast<std::size_t>(x)) * 4,
                                4);
                }
            }
            // Takes the 16 pixels row by row as RGBA. Without the alpha flag, only the 8 colour
            // bytes are written.
            stb_compress_dxt_block(packed, block, withAlpha ? 1 : 0, STB_DXT_HIGHQUAL);
            out.append(reinterpret_cast<const char*>(packed), blockBytes);
        }
    }
}

} // namespace

// Members that are absent leave their setting as it was, and a later object overrides an earlier
// one. Settings are stored as they are read, so after a failure those from before the bad entry
// have already changed.
bool ParseTextureSettings(const std::string& json, TextureSettings& settings, std::string& error) {
    rapidjson::Document doc;
    if (!ParseJson(json, doc, error)) {
        return false;
    }
    if (!doc.IsArray()) {
        error = "a texture side file must be a JSON array of objects";
        return false;
    }
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) {
            error = "a texture side file must be a JSON array of objects";
            return false;
        }
        if (const rapidjson::Value* member = FindJsonMember(element, "ColorSpace")) {
            const std::string value = member->IsString() ? member->GetString() : "";
            if (value != "GammaSpace" && value != "LinearSpace") {
                error = "\"ColorSpace\" must be \"GammaSpace\" or \"LinearSpace\"";
                return false;
            }
            settings.colorSpace = value;
        }
        if (const rapidjson::Value* member = FindJsonMember(element, "Compression")) {
            const std::string value = member->IsString() ? member->GetString() : "";
            if (value != "None" && value != "DXT1" && value != "DXT5") {
                error = "\"Compression\" must be \"None\", \"DXT1\" or \"DXT5\"";
                return false;
            }
            settings.compression = value;
        }
    }
    return true;
}

// Uses the same array-of-objects shape that ParseTextureSettings reads, but carries only the
// colour space, not the compression.
std::string CompiledMetaJson(const TextureSettings& settings) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.StartObject();
    writer.Key("ColorSpace");
    writer.String(settings.colorSpace.c_str());
    writer.EndObject();
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool DecodeRgba(const std::string& fileBytes, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    int channels = 0;
    // The final 4 makes stb_image return four channels whatever the file holds; `channels` merely
    // receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(fileBytes.data()),
                                            static_cast<int>(fileBytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    // Copied so that stb_image's buffer can be freed at once. The size is multiplied as size_t,
    // which avoids overflowing int on large images.
    rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

// Gives an empty string when a side is not positive or the buffer does not match the dimensions.
// The pixel reads further down rely on that match.
std::string EncodeDds(const std::vector<std::uint8_t>& rgba, int width, int height, bool withAlpha) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return {};
    }
    std::uint32_t levels = 1;
    // Counts halvings of the longer side: 256 x 64 has 9 levels, and 5 x 5 has 3 (5, 2, 1).
    for (int side = std::max(width, height); side > 1; side /= 2) {
        ++levels;
    }
    // Rounds up, so a width of 5 needs (5 + 3) / 4 = 2 blocks.
    const std::uint32_t blocksX = static_cast<std::uint32_t>(width + 3) / 4;
    const std::uint32_t blocksY = static_cast<std::uint32_t>(height + 3) / 4;
    const std::uint32_t blockBytes = withAlpha ? 16 : 8;

    // Four bytes of magic and the 124-byte header. Offsets below count from the start of the file,
    // and fields not written stay zero.
    std::string out(128, '\0');
    std::memcpy(out.data(), "DDS ", 4);
    PutU32(out, 4, 124);                                          // header size
    PutU32(out, 8, 0x1u | 0x2u | 0x4u | 0x1000u | 0x20000u | 0x80000u); // caps, size, format, mips, linear size
    PutU32(out, 12, static_cast<std::uint32_t>(height));
    PutU32(out, 16, static_cast<std::uint32_t>(width));
    // For 256 x 64 in DXT1 this is 64 * 16 * 8 = 8192 bytes.
    PutU32(out, 20, blocksX * blocksY * blockBytes);              // size of level 0
    PutU32(out, 28, levels);
    PutU32(out, 76, 32);                                          // pixel format size
    PutU32(out, 80, 0x4u);                                        // four-character code present
    std::memcpy(out.data() + 84, withAlpha ? "DXT5" : "DXT1", 4);
    PutU32(out, 108, 0x1000u | 0x8u | 0x400000u);                 // texture, complex, mip-mapped

    std::vector<std::uint8_t> level = rgba;
    int w = width, h = height;
    for (std::uint32_t i = 0; i < levels; ++i) {
        CompressLevel(level, w, h, withAlpha, out);
        // The image is halved using the old w and h before they are updated. Both must round as
        // HalveImage does, since CompressLevel works out pixel addresses from them. An 8 x 2 image
        // goes 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        if (i + 1 < levels) {
            level = HalveImage(level, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
    return out;
}

} // namespace contenttool
