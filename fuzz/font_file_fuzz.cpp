// Feeds arbitrary bytes as a font file to the start-up font check. Whatever it
// accepts, ImGui's atlas build must read without fault, with the sizes and
// ranges start-up asks for: the text font at 15 pixels and the icon range
// merged into it at 14. Set-up's fonts are the seeds (scripts/test.sh).
#include "core/FontFileCheck.h"
#include "support/ProcessTag.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr ImWchar kIconRange[] = {0xE005, 0xF8FF, 0};

// ImGui's atlas takes over the data it is given.
void* AtlasCopy(const std::uint8_t* data, std::size_t size) {
    void* copy = IM_ALLOC(size);
    std::memcpy(copy, data, size);
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzzsupport::SteadyTempPath(".ttf");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::string why;
    if (!Tarnex::CheckFontFile(path, why))
        return 0;
    ImFontAtlas atlas;
    atlas.AddFontFromMemoryTTF(AtlasCopy(data, size), static_cast<int>(size), 15.0f);
    ImFontConfig merge;
    merge.MergeMode = true;
    merge.PixelSnapH = true;
    merge.GlyphExtraSpacing = ImVec2(0.0f, 8.0f);
    atlas.AddFontFromMemoryTTF(AtlasCopy(data, size), static_cast<int>(size), 14.0f, &merge, kIconRange);
    if (!atlas.Build())
        std::abort(); // the check accepted what the atlas build cannot read
    return 0;
}
