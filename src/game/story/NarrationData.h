#pragma once

#include "components/gameplay/PlayerComponent.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The narration script: voice lines by narration id, each with its clip,
// subtitle lines and the end times of those lines.
namespace story {

struct NarrationEntry {
    std::optional<std::string> filename; // relative to the voice folder; none: no clip plays
    // Every element of "subtitles" in order; the ones that are not strings are
    // empty here but still count in the even split of the clip's length.
    std::vector<std::optional<std::string>> subtitles;
    std::vector<float> breakpoints; // end time (s) of the k-th kept line, rising
};

// The latest end time a breakpoint may give: far past any voice line, and
// small enough that every end time and duration stays a finite float. A
// breakpoint that is negative, past it or not after the one before ends the
// entry's usable breakpoints, with a line.
inline constexpr double kMaxBreakpointSeconds = 600.0;

struct NarrationScript {
    std::map<std::string, NarrationEntry> entries;
    // Members of the root object, the ones skipped as unusable included: the
    // count the start-up line reports.
    std::size_t memberCount = 0;
};

// Reads the script from JSON text. Never fails: what cannot be used is left
// out with one line on standard error per entry at fault (`source` names the
// file), and the rest is kept. A text that does not parse, or whose root is no
// object, gives an empty script.
NarrationScript ParseNarrationScript(const std::string& text, const std::string& source);
// The same from a file; a file that cannot be read gives an empty script and
// one line.
NarrationScript ReadNarrationScript(const std::string& path);

// How long a line stays on screen when its clip gives no length (missing or
// unreadable clip, or no clip at all): reading speed, with a floor.
inline constexpr float kMinimumSubtitleSeconds = 1.5f;
inline constexpr float kSubtitleSecondsPerCharacter = 0.06f;
float ReadingSeconds(const std::string& line);

// The subtitle queue for one voice line whose clip lasts `clipSeconds`
// (0 or less when unknown). Each kept line's end time is its breakpoint when
// one is given, else its share of the clip (line i of n ends at i x length / n)
// or, without a usable length, the previous end plus its reading time; the
// queue holds each line's own duration.
std::deque<Subtitle> BuildSubtitles(const NarrationEntry& entry, float clipSeconds);

} // namespace story
