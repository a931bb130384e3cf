#pragma once

#include "components/Guid.h"
#include "components/Resource.h"
#include "core/math/Color.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector2.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class ShaderResource;

// One character of a distance-field font atlas, in font units (one unit is
// the font's size).
struct FontGlyph {
    // Texture coordinates of the glyph's box: left, bottom, right, top, each
    // over the atlas width or height.
    std::array<float, 4> textureRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 size{0.0f, 0.0f};    // plane width and height
    Vector2 bearing{0.0f, 0.0f}; // plane left and top
    float advance = 0.0f;        // pen advance after the glyph
    // Extra advance when the given character follows.
    std::map<signed char, float> kerning;
};

// A distance-field font: the glyph layout read from the atlas JSON (as the
// content tool's atlas compiler writes it) and the atlas image as a texture.
// Glyphs are keyed by the low byte of their code point.
class FontResource : public Resource {
public:
    // Reads the JSON at `path` and loads the atlas image named by the source
    // path of the record whose compiled path is `path`, with ".png" for its
    // extension. A file that cannot be read or parsed gives an empty font
    // (with a console line); a layout without a matching record or image has
    // no atlas texture.
    FontResource(std::string path, QEL::_GUID id);
    ~FontResource() override = default;

    // Lays `text` out byte by byte from `pen` (moved in place: a line feed
    // goes down one `lineHeight` and back to the line's start; every glyph
    // advances by its advance and its kerning with the next byte, times
    // `scale`) and returns its extent, also written to `extent`: the size of
    // the glyph boxes' bounds, width clamped to 0..1920 and height to
    // lineHeight..1080. The atlas is bound to unit 0 either way; with `draw`
    // the glyph quads are drawn with `shader` ("textColor" = colour, "MVP" =
    // transform). A byte the font lacks gets an empty glyph: no room, no quad.
    Vector2 RenderText(Vector2& extent, const Matrix4x4& transform, ShaderResource* shader, const std::string& text,
                       Vector2& pen, float scale, const Color& colour, float lineHeight, bool draw);

    const std::map<signed char, FontGlyph>& GetGlyphs() const { return glyphs; }
    const std::optional<QEL::_GUID>& GetAtlasTexture() const { return atlasTexture; }
    const Vector2& GetAtlasSize() const { return atlasSize; }

    // The bounds RenderText starts from and clamps to.
    static constexpr float kMaxWidth = 1920.0f;
    static constexpr float kMaxHeight = 1080.0f;

private:
    void LoadAtlasTexture();

    std::map<signed char, FontGlyph> glyphs;
    std::optional<QEL::_GUID> atlasTexture;
    Vector2 atlasSize{0.0f, 0.0f};
};
