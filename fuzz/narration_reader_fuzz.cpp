// Feeds arbitrary bytes to the narration script reader and times every entry
// it kept against a clip of known, unknown (-1) and no length. Whatever it
// reads, each entry's subtitle queue must hold one record per string line,
// with finite durations, and the reader must not count more entries than the
// root object had members.
#include "game/story/NarrationData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "narration reader: " << what << std::endl;
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::cerr.setstate(std::ios::failbit); // the reader's lines about bad entries
    const std::string text(reinterpret_cast<const char*>(data), size);
    const story::NarrationScript script = story::ParseNarrationScript(text, "fuzz input");
    std::cerr.clear();
    Check(script.entries.size() <= script.memberCount, "more entries than members");
    for (const auto& [id, entry] : script.entries) {
        std::size_t lines = 0;
        for (const auto& line : entry.subtitles)
            lines += line.has_value();
        for (float clip : {8.0f, -1.0f, 0.0f}) {
            const auto queue = story::BuildSubtitles(entry, clip);
            Check(queue.size() == lines, "a string line was lost or one was made up");
            for (const Subtitle& s : queue)
                Check(std::isfinite(s.time), "a line's duration is not finite");
            // Without a clip length or breakpoints each line keeps its reading
            // time, 1.5 s at least (less only by the rounding of end times).
            if (clip != 8.0f && entry.breakpoints.empty())
                for (const Subtitle& s : queue)
                    Check(s.time > story::kMinimumSubtitleSeconds - 0.5f, "a line without a clip shows under 1.5 s");
        }
    }
    return 0;
}
