#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contenttool {

// What a source texture's side file asks for. The side file sits beside the
// image, named by cutting the image path at its extension and appending
// ".meta" (Foo.png -> Foo.meta): a JSON array of objects whose members
// "ColorSpace" ("GammaSpace" or "LinearSpace") and "Compression" ("None",
// "DXT1" or "DXT5") are read; later objects override earlier ones.
struct TextureSettings {
    std::string colorSpace = "GammaSpace";
    std::string compression = "None";
};

// Reads a side file's text; false (with `error` set) when it is malformed.
bool ParseTextureSettings(const std::string& json, TextureSettings& settings, std::string& error);

// The compiled side file: [{"ColorSpace": ...}].
std::string CompiledMetaJson(const TextureSettings& settings);

// Compresses an RGBA image (rows top first) to a DXT1 or DXT5 DirectDraw
// Surface with a full mip chain down to 1x1. Empty on an unusable image.
std::string EncodeDds(const std::vector<std::uint8_t>& rgba, int width, int height, bool withAlpha);

// Decodes any image stb_image reads into RGBA; false when it cannot.
bool DecodeRgba(const std::string& fileBytes, std::vector<std::uint8_t>& rgba, int& width, int& height);

} // namespace contenttool
