/*
 * Loads a font from a JSON layout and the PNG atlas beside it, and draws or measures text with it.
 * The constructor checks the layout's numbers before using them, then fills the glyph table: plane
 * bounds and advances in units that RenderText multiplies by its scale, atlas bounds as fractions
 * of the atlas. Glyphs and kerning are keyed by one signed byte, and RenderText looks up each byte
 * of the text the same way, so the two sides must agree.
 */
#include "resources/FontResource.h"

#include "components/json/JsonReader.h"
#include "platform/GLError.h"
#include "resources/PrimitiveMeshes.h"
#include "resources/ResourceMgr.h"
#include "resources/ShaderResource.h"
#include "resources/TextureResource.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>

namespace {

// A JSON number as a float; numbers beyond the float range take its limit.
float ToFloat(double v) {
    // The clamp is done in double because converting a double outside the float range is
    // undefined; 1e300 becomes the largest float.
    return static_cast<float>(std::clamp(v, -static_cast<double>(std::numeric_limits<float>::max()),
                                         static_cast<double>(std::numeric_limits<float>::max())));
}

// Keeps the low eight bits: 65 stays 65, 233 becomes -23, the value the same byte has in
// RenderText. Code points 256 apart share a key, so 321 lands on 65 as well.
signed char KeyOf(std::int64_t codePoint) { return static_cast<signed char>(codePoint & 0xFF); }

// A member that is a number, or null.
const rapidjson::Value* Number(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsNumber() ? &it->value : nullptr;
}

double NumberOr(const rapidjson::Value& object, const char* name, double fallback) {
    const rapidjson::Value* v = Number(object, name);
    return v != nullptr ? v->GetDouble() : fallback;
}

// Unlike Number, this returns a member of any type, so the checks below can tell a missing value
// from one of the wrong type.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

// Left, bottom, right, top of a bounds object; false when it is not one.
bool Bounds(const rapidjson::Value* value, double (&out)[4]) {
    if (value == nullptr || !value->IsObject())
        return false;
    // A missing or non-numeric side counts as 0 and does not make the bounds invalid.
    out[0] = NumberOr(*value, "left", 0.0);
    out[1] = NumberOr(*value, "bottom", 0.0);
    out[2] = NumberOr(*value, "right", 0.0);
    out[3] = NumberOr(*value, "top", 0.0);
    return true;
}

// An integer code point member, or nothing.
std::optional<std::int64_t> CodePoint(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = Number(object, name);
    if (v == nullptr || !v->IsInt64())
        return std::nullopt;
    return v->GetInt64();
}

// The largest magnitude a glyph's advance, bounds or kerning may have, in em
// units (atlas bounds in pixels are held to the atlas itself).
constexpr double kLargestGlyphNumber = 1.0e4;
constexpr double kLargestFontSize = 1.0e4;

std::string Shown(const rapidjson::Value& v) {
    if (v.IsNumber()) {
        std::ostringstream text;
        text << v.GetDouble();
        return text.str();
    }
    return v.IsString() ? "\"" + std::string(v.GetString(), v.GetStringLength()) + "\"" : "a value that is no number";
}

// Why a size of the layout is not a finite positive number in its range, or
// empty when it is; a missing size is no fault.
std::string SizeProblem(const rapidjson::Value* object, const char* group, const char* name, double largest) {
    const rapidjson::Value* v = Member(*object, name);
    if (v == nullptr)
        return {};
    // IsNumber comes first because GetDouble may not be called on another type. A string such as
    // "32" or a size of 0 is a problem here.
    if (v->IsNumber() && std::isfinite(v->GetDouble()) && v->GetDouble() > 0.0 && v->GetDouble() <= largest)
        return {};
    return std::string("\"") + group + "\" \"" + name + "\" " + Shown(*v) + " is not a size above 0 and at most " +
           std::to_string(static_cast<long long>(largest));
}

std::string NumberProblem(const rapidjson::Value& object, const char* name, double largest, const char* where) {
    const rapidjson::Value* v = Member(object, name);
    // Only the magnitude is judged: a missing or non-numeric member passes, as the constructor
    // falls back to a default for it. A NaN fails the comparison and is reported.
    if (v == nullptr || !v->IsNumber() || std::abs(v->GetDouble()) <= largest)
        return {};
    return std::string(where) + " \"" + name + "\" " + Shown(*v) + " lies beyond " +
           std::to_string(static_cast<long long>(largest));
}

// Why the layout cannot be used as a whole: a size that is not finite and
// positive (the atlas's "size", "width" and "height", the metrics' "emSize"
// and "lineHeight"), or a glyph number far beyond any font's.
std::string LayoutProblem(const rapidjson::Value& root) {
    // The first problem found ends the search. A section of the wrong type is passed over, since
    // the constructor treats it as absent.
    std::string why;
    if (const rapidjson::Value* atlas = Member(root, "atlas"); atlas != nullptr && atlas->IsObject()) {
        for (const char* name : {"size", "width", "height"})
            if (why = SizeProblem(atlas, "atlas", name,
                                  name[0] == 's' ? kLargestFontSize : TextureResource::kMaxImageSide);
                !why.empty())
                return why;
    }
    if (const rapidjson::Value* metrics = Member(root, "metrics"); metrics != nullptr && metrics->IsObject()) {
        for (const char* name : {"emSize", "lineHeight"})
            if (why = SizeProblem(metrics, "metrics", name, kLargestFontSize); !why.empty())
                return why;
    }
    if (const rapidjson::Value* list = Member(root, "glyphs"); list != nullptr && list->IsArray()) {
        for (const rapidjson::Value& glyph : list->GetArray()) {
            if (why = NumberProblem(glyph, "advance", kLargestGlyphNumber, "a glyph's"); !why.empty())
                return why;
            const rapidjson::Value* plane = Member(glyph, "planeBounds");
            for (const char* side : {"left", "bottom", "right", "top"})
                if (plane != nullptr && plane->IsObject() &&
                    !(why = NumberProblem(*plane, side, kLargestGlyphNumber, "a glyph's plane bound")).empty())
                    return why;
            const rapidjson::Value* atlasBounds = Member(glyph, "atlasBounds");
            for (const char* side : {"left", "bottom", "right", "top"})
                if (atlasBounds != nullptr && atlasBounds->IsObject() &&
                    !(why = NumberProblem(*atlasBounds, side, TextureResource::kMaxImageSide, "a glyph's atlas bound"))
                         .empty())
                    return why;
        }
    }
    if (const rapidjson::Value* list = Member(root, "kerning"); list != nullptr && list->IsArray())
        for (const rapidjson::Value& pair : list->GetArray())
            if (why = NumberProblem(pair, "advance", kLargestGlyphNumber, "a kerning pair's"); !why.empty())
                return why;
    return {};
}

} // namespace

FontResource::FontResource(std::string path, QEL::_GUID id) : Resource(std::move(path), id) {
    // A file that is refused or does not parse has had its line.
    JsonFileReader reader(CompiledFilePath, platform::kFontLayoutFile);
    if (reader.Missing())
        std::cerr << "Font file " << CompiledFilePath << " could not be read" << std::endl;
    // A pointer, so that a refused layout can be swapped for the null kNoLayout; each Member call
    // on root below then returns null and no glyph is read. The reader must stay alive while its
    // values are used.
    const rapidjson::Value* rootValue = &reader.Root();
    static const rapidjson::Value kNoLayout;
    if (const std::string why = LayoutProblem(*rootValue); !why.empty()) {
        std::cerr << "Font layout \"" << CompiledFilePath << "\": " << why
                  << "; the layout is refused and the font has no glyphs" << std::endl;
        rootValue = &kNoLayout;
    }
    if (!reader.Parsed() || rootValue == &kNoLayout)
        LoadFailed = true;
    const rapidjson::Value& root = *rootValue;

    if (const rapidjson::Value* atlas = Member(root, "atlas")) {
        const rapidjson::Value* w = Number(*atlas, "width");
        const rapidjson::Value* h = Number(*atlas, "height");
        // Only an integer counts: 512.5 passes the size check but gives 0 here, which leaves the
        // texture rectangles at zero.
        atlasSize.x = w != nullptr && w->IsInt() ? static_cast<float>(w->GetInt()) : 0.0f;
        atlasSize.y = h != nullptr && h->IsInt() ? static_cast<float>(h->GetInt()) : 0.0f;
    }

    const rapidjson::Value* glyphList = Member(root, "glyphs");
    if (glyphList != nullptr && glyphList->IsArray()) {
        for (const rapidjson::Value& element : glyphList->GetArray()) {
            const std::optional<std::int64_t> unicode = CodePoint(element, "unicode");
            if (!unicode)
                continue;
            FontGlyph& glyph = glyphs[KeyOf(*unicode)];
            glyph = FontGlyph{};
            if (const rapidjson::Value* advance = Number(element, "advance"))
                glyph.advance = ToFloat(advance->GetDouble());
            double b[4];
            if (Bounds(Member(element, "planeBounds"), b)) {
                // Bearing is the left and top edge, size the width and height. Left 0.05, bottom
                // -0.2, right 0.55 and top 0.7 give a bearing of (0.05, 0.7) and a size of (0.5,
                // 0.9).
                glyph.bearing = Vector2(ToFloat(b[0]), ToFloat(b[3]));
                glyph.size = Vector2(ToFloat(b[2] - b[0]), ToFloat(b[3] - b[1]));
            }
            // An atlas of zero size would give infinite coordinates: the
            // rectangle stays zero then.
            if (Bounds(Member(element, "atlasBounds"), b) && atlasSize.x > 0.0f && atlasSize.y > 0.0f) {
                // Pixels become fractions of the atlas: a left edge of 128 in an atlas 512 wide is
                // 0.25. RenderText reads the four in this order.
                glyph.textureRect = {ToFloat(b[0] / atlasSize.x), ToFloat(b[1] / atlasSize.y),
                                     ToFloat(b[2] / atlasSize.x), ToFloat(b[3] / atlasSize.y)};
            }
        }
    }

    // Kerning has to be read after the glyphs, because reading a glyph resets its whole entry,
    // kerning included.
    const rapidjson::Value* kerning = Member(root, "kerning");
    if (kerning != nullptr && kerning->IsArray()) {
        for (const rapidjson::Value& pair : kerning->GetArray()) {
            const std::optional<std::int64_t> first = CodePoint(pair, "unicode1");
            const std::optional<std::int64_t> second = CodePoint(pair, "unicode2");
            if (!first || !second)
                continue;
            // The offset is stored with the first glyph under the second one's key, the direction
            // in which RenderText looks it up.
            glyphs[KeyOf(*first)].kerning[KeyOf(*second)] = ToFloat(NumberOr(pair, "advance", 0.0));
        }
    }

    LoadAtlasTexture();
}

void FontResource::LoadAtlasTexture() {
    // Without a known source path the atlas handle stays as it was; the glyph metrics can still be
    // used for measuring.
    const std::optional<std::string> source = g_ResourceMgr.FindSourcePath(CompiledFilePath);
    if (!source)
        return;
    const std::size_t dot = source->find_last_of('.');
    const std::string atlasPath = (dot == std::string::npos ? *source : source->substr(0, dot)) + ".png";
    atlasTexture = g_ResourceMgr.LoadResource<TextureResource>(atlasPath);
}

Vector2 FontResource::RenderText(Vector2& extent, const Matrix4x4& transform, ShaderResource* shader,
                                 const std::string& text, Vector2& pen, float scale, const Color& colour,
                                 float lineHeight, bool draw) {
    Vector2 lo(kMaxWidth, kMaxHeight);
    Vector2 hi(0.0f, 0.0f);
    const float lineStartX = pen.x;
    // A null shader or mesh turns drawing into measuring, so MeasureText may pass no shader and
    // the code below tests one flag.
    draw = draw && shader != nullptr && FontQuadMesh != nullptr;

    if (draw) {
        shader->Use();
        shader->SetVec4("textColor", colour);
        shader->SetMat4("MVP", transform);
    }
    if (const TextureResource* atlas = g_ResourceMgr.FindResource<TextureResource>(atlasTexture))
        atlas->Bind(0);
    if (draw) {
        CheckGLError();
        glBindVertexArray(FontQuadMesh->vao);
    }

    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<signed char>(text[i]);
        if (c == '\n') {
            // Lines go downwards, as y grows upwards. lineHeight is used as given, without scale:
            // 30 moves the pen down by 30. The newline itself adds no advance or kerning.
            pen.y -= lineHeight;
            pen.x = lineStartX;
            continue;
        }
        const FontGlyph& g = glyphs[c];
        // A bearing of (0.05, 0.7), a size of (0.5, 0.9), scale 40 and the pen at (100, 50) give x
        // from 102 to 122 and y from 42 to 78: the glyph reaches 8 below the pen.
        const float x0 = pen.x + g.bearing.x * scale;
        const float y0 = pen.y - (g.size.y - g.bearing.y) * scale;
        const float x1 = x0 + g.size.x * scale;
        const float y1 = y0 + g.size.y * scale;
        lo = Vector2(std::min(lo.x, x0), std::min(lo.y, y0));
        hi = Vector2(std::max(hi.x, x1), std::max(hi.y, y1));

        if (draw) {
            const float left = g.textureRect[0], bottom = g.textureRect[1];
            const float right = g.textureRect[2], top = g.textureRect[3];
            const float quad[4][4] = {{x0, y1, left, top}, {x0, y0, left, bottom}, {x1, y0, right, bottom},
                                      {x1, y1, right, top}};
            CheckGLError();
            glBindVertexArray(FontQuadMesh->vao);
            CheckGLError();
            glBindBuffer(GL_ARRAY_BUFFER, FontQuadMesh->auxBuffer);
            CheckGLError();
            // Fresh storage is asked for before each glyph, so the driver need not wait for the
            // previous quad's draw to finish reading the same buffer. The 64 bytes of quad must
            // fit in it.
            glBufferData(GL_ARRAY_BUFFER, Mesh::kAuxBufferBytes, nullptr, GL_STATIC_DRAW);
            CheckGLError();
            glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad);
            CheckGLError();
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            CheckGLError();
            glBindVertexArray(FontQuadMesh->vao);
            FontQuadMesh->Draw();
            CheckGLError();
            glBindVertexArray(0);
        }

        // Kerning looks one byte ahead, so the last byte has none. An advance of 0.6 with a
        // kerning of -0.05 at scale 40 moves the pen 24 - 2 = 22.
        if (i + 1 < text.size()) {
            auto k = g.kerning.find(static_cast<signed char>(text[i + 1]));
            if (k != g.kerning.end())
                pen.x += k->second * scale;
        }
        pen.x += g.advance * scale;
    }

    if (draw) {
        CheckGLError();
        glBindVertexArray(0);
        CheckGLError();
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Empty text leaves lo above hi, and the negative differences become a width of 0 and a height
    // of one lineHeight, up to the maximum. The caller gets the result twice, in extent and as the
    // return value.
    extent = Vector2(std::clamp(hi.x - lo.x, 0.0f, kMaxWidth), std::min(std::max(hi.y - lo.y, lineHeight), kMaxHeight));
    return extent;
}
