/*
 * Builds a signed distance field atlas of the printable ASCII characters from a font in memory.
 * Glyph fields are rendered first, then packed into the smallest size tried that holds them,
 * copied into an RGBA picture and described in JSON. The layout depends on the final atlas height,
 * because its rows are counted from the bottom while packing and the picture count from the top.
 * The glyph list owns the fields until they are freed near the end.
 */
#include "FontAtlasCompiler.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace contenttool {

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 126;

struct Glyph {
    int codePoint = 0;
    float advance = 0.0f; // ems
    // Null for a character without an outline, such as the space. Allocated by stb_truetype and
    // released with stbtt_FreeSDF.
    unsigned char* field = nullptr;
    int width = 0, height = 0, xoff = 0, yoff = 0; // field pixels; offsets from the pen, y down
    int x = 0, y = 0;                              // place in the atlas, rows from the top
};

// Layout numbers with six decimals: short and the same on every machine.
double Short(double v) { return std::round(v * 1e6) / 1e6; }

// The PNG writer's callback: `context` is the string to extend, so the caller must clear it before
// writing.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Packs every field into width x height; false when they do not fit.
bool Pack(std::vector<Glyph>& glyphs, int width, int height) {
    std::vector<stbrp_rect> rects;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].field == nullptr)
            continue;
        stbrp_rect r{};
        // Glyphs without a field get no rectangle, so positions in `rects` and `glyphs` differ;
        // the id leads back to the glyph.
        r.id = static_cast<int>(i);
        r.w = glyphs[i].width + 1; // one clear pixel between neighbours
        r.h = glyphs[i].height + 1;
        rects.push_back(r);
    }
    // With at least as many nodes as the target is wide, stb_rect_pack need not coarsen its
    // widths.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 0)
        return false;
    // Places are stored only when everything fitted, so a failed try leaves the glyphs as they
    // were.
    for (const stbrp_rect& r : rects) {
        glyphs[static_cast<std::size_t>(r.id)].x = r.x;
        glyphs[static_cast<std::size_t>(r.id)].y = r.y;
    }
    return true;
}

void Bounds(rapidjson::PrettyWriter<rapidjson::StringBuffer>& w, const char* name, double left, double bottom,
            double right, double top) {
    w.Key(name);
    w.StartObject();
    w.Key("left");
    w.Double(Short(left));
    w.Key("bottom");
    w.Double(Short(bottom));
    w.Key("right");
    w.Double(Short(right));
    w.Key("top");
    w.Double(Short(top));
    w.EndObject();
}

} // namespace

bool CompileFontAtlas(const std::string& fontBytes, const FontAtlasOptions& options, FontAtlas& out,
                      std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(fontBytes.data());
    stbtt_fontinfo font;
    // The font header is 12 bytes long, so shorter input is refused before stb_truetype reads it.
    // The font is read in place, so `fontBytes` must outlive `font`.
    const int offset = fontBytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || stbtt_InitFont(&font, data, offset) == 0) {
        error = "is not a font stb_truetype reads";
        return false;
    }
    const float em = options.pixelsPerEm;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, em);
    // `scale` is pixels per font unit; dividing by the pixels per em leaves ems per unit. With
    // 2048 units and 64 pixels per em, 0.03125 / 64 is 1/2048.
    const float unitsToEm = scale / em;

    std::vector<Glyph> glyphs;
    for (int cp = kFirst; cp <= kLast; ++cp) {
        Glyph g;
        g.codePoint = cp;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, cp, &advance, &bearing);
        g.advance = static_cast<float>(advance) * unitsToEm;
        // The outline lies at value 128, and the value falls to 0 `padding` pixels outside it.
        // With a padding of 4 a pixel is worth 32 steps, and the layout's distanceRange is 8, four
        // pixels to either side.
        g.field = stbtt_GetCodepointSDF(&font, scale, cp, options.padding, 128,
                                        128.0f / static_cast<float>(options.padding), &g.width, &g.height, &g.xoff,
                                        &g.yoff);
        glyphs.push_back(g);
    }

    // Width doubles first and then height, 128 x 128, 256 x 128, 256 x 256, and packing starts
    // over at each size.
    int width = 128, height = 128;
    while (!Pack(glyphs, width, height)) {
        if (width > 4096) {
            for (Glyph& g : glyphs)
                stbtt_FreeSDF(g.field, nullptr);
            error = "glyphs do not fit a 4096 x 4096 atlas";
            return false;
        }
        (width == height ? width : height) *= 2;
    }

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    for (const Glyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                const std::uint8_t v = g.field[row * g.width + col];
                // Four bytes per pixel: column 10 of row 2 in an atlas 256 wide starts at byte (2
                // * 256 + 10) * 4 = 2088.
                const std::size_t at = (static_cast<std::size_t>(g.y + row) * width + g.x + col) * 4;
                rgba[at] = rgba[at + 1] = rgba[at + 2] = v;
            }
        }
    }

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("atlas");
    w.StartObject();
    w.Key("type");
    w.String("sdf");
    w.Key("distanceRange");
    w.Int(2 * options.padding);
    w.Key("size");
    w.Double(em);
    w.Key("width");
    w.Int(width);
    w.Key("height");
    w.Int(height);
    w.Key("yOrigin");
    w.String("bottom");
    w.EndObject();

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    w.Key("metrics");
    w.StartObject();
    w.Key("emSize");
    w.Int(1);
    w.Key("lineHeight");
    // Descent is negative below the baseline, so subtracting it adds: 1900 + 500 + 100 units at
    // 2048 per em give 1.220703.
    w.Double(Short((ascent - descent + lineGap) * unitsToEm));
    w.Key("ascender");
    w.Double(Short(ascent * unitsToEm));
    w.Key("descender");
    w.Double(Short(descent * unitsToEm));
    w.EndObject();

    w.Key("glyphs");
    w.StartArray();
    for (const Glyph& g : glyphs) {
        w.StartObject();
        w.Key("unicode");
        w.Int(g.codePoint);
        w.Key("advance");
        w.Double(Short(g.advance));
        // A character without a field still has its advance, so it moves the pen but has no bounds
        // to draw.
        if (g.field != nullptr) {
            // The offsets run downwards from the baseline and the bounds upwards, hence the signs:
            // at 64 pixels per em, a yoff of -48 and a height of 56 give bottom -0.125 and top
            // 0.75.
            Bounds(w, "planeBounds", g.xoff / em, -(g.yoff + g.height) / em, (g.xoff + g.width) / em, -g.yoff / em);
            // Flipped to count from the bottom: in an atlas 256 high, a glyph 56 high at y 10
            // spans 190 to 246.
            Bounds(w, "atlasBounds", g.x, height - (g.y + g.height), g.x + g.width, height - g.y);
        }
        w.EndObject();
    }
    w.EndArray();

    w.Key("kerning");
    w.StartArray();
    for (int a = kFirst; a <= kLast; ++a) {
        for (int b = kFirst; b <= kLast; ++b) {
            // Pairs are ordered, so both "AV" and "VA" are asked for; those with no kerning are
            // left out.
            const int kern = stbtt_GetCodepointKernAdvance(&font, a, b);
            if (kern == 0)
                continue;
            w.StartObject();
            w.Key("unicode1");
            w.Int(a);
            w.Key("unicode2");
            w.Int(b);
            w.Key("advance");
            w.Double(Short(kern * unitsToEm));
            w.EndObject();
        }
    }
    w.EndArray();
    w.EndObject();

    for (Glyph& g : glyphs)
        stbtt_FreeSDF(g.field, nullptr);

    out.layoutJson.assign(buffer.GetString(), buffer.GetSize());
    out.png.clear();
    if (stbi_write_png_to_func(&AppendBytes, &out.png, width, height, 4, rgba.data(), width * 4) == 0) {
        error = "the atlas image cannot be written";
        return false;
    }
    return true;
}

} // namespace contenttool
