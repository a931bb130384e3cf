#pragma once

#include <string>

namespace contenttool {

// A distance-field font atlas made from a TrueType or OpenType font: the
// glyphs of code points 32 to 126, each a signed distance field (stb_truetype)
// copied into the red, green and blue channels so a shader's median of the
// three channels reads it, packed with stb_rect_pack into one RGBA PNG; and
// the JSON layout the game's font resource reads: "atlas" (width, height,
// the field's range and the pixels per em), "metrics", "glyphs" ("unicode",
// "advance", "planeBounds" in ems with y up, "atlasBounds" in pixels from the
// atlas's bottom row) and "kerning" pairs from the font's kern or GPOS table.
struct FontAtlas {
    std::string layoutJson;
    std::string png;
};

struct FontAtlasOptions {
    float pixelsPerEm = 48.0f;
    int padding = 4; // pixels of field around each glyph; also its distance range
};

// False, with `error` set, when the font cannot be read or the glyphs do not fit.
bool CompileFontAtlas(const std::string& fontBytes, const FontAtlasOptions& options, FontAtlas& out,
                      std::string& error);

} // namespace contenttool
