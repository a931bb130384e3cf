// Feeds arbitrary bytes as a font layout file to the font resource, then
// lays a text out with it (measuring only). Whatever the file holds, the font
// keeps at most one glyph per byte value, and measuring never moves the pen
// for an empty text nor reports a width above 1920 or below 0.
#include "support/ProcessTag.h"
#include "resources/FontResource.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "font layout: " << what << std::endl;
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/velmorane-font-fuzz-" + fuzzsupport::ProcessTag() + ".json";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    std::cerr.setstate(std::ios::failbit);
    std::cout.setstate(std::ios::failbit);
    {
        FontResource font(path, QEL::_GUID{1, 0, 0, {}});
        Check(font.GetGlyphs().size() <= 256, "more glyphs than byte values");

        Vector2 extent;
        Vector2 pen(3.0f, 4.0f);
        font.RenderText(extent, Matrix4x4::Identity(), nullptr, "", pen, 50.0f, Color(1, 1, 1, 1), 37.0f, false);
        Check(pen.x == 3.0f && pen.y == 4.0f && extent.x == 0.0f && extent.y == 37.0f, "empty text");

        font.RenderText(extent, Matrix4x4::Identity(), nullptr, "AV A\n\x80~", pen, 50.0f, Color(1, 1, 1, 1), 37.0f,
                        false);
        Check(std::isnan(extent.x) || (extent.x >= 0.0f && extent.x <= 1920.0f), "width out of 0..1920");
        Check(font.GetGlyphs().size() <= 256, "more glyphs than byte values after layout");
    }
    std::cerr.clear();
    std::cout.clear();
    return 0;
}
