/*
 * Turns narration JSON into voice-line entries, and one entry into a timed subtitle queue.
 * ReadNarrationScript loads the text under a size cap and passes it to ParseNarrationScript, which
 * hands each object member of the root to ReadEntry. ReadEntry gathers its complaints in one
 * string, so the parser can print them as a single line per entry. BuildSubtitles works later on a
 * finished entry and relies on what ReadEntry ensured: breakpoints that are finite and strictly
 * rising. No state is kept between calls.
 */
#include "game/story/NarrationData.h"

#include "components/json/JsonReader.h"
#include "platform/Path.h"
#include "platform/RegularFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace story {

namespace {

// 16 shifted left by 20 is 16,777,216 bytes (16 MiB), the cap handed to ReadRegularFile.
constexpr std::uint64_t kMaxNarrationBytes = 16ull << 20;

const char* TypeName(const rapidjson::Value& v) {
    switch (v.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a boolean";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "an array";
    case rapidjson::kStringType: return "a string";
    case rapidjson::kNumberType: return "a number";
    }
    return "?";
}

// One entry; the faults found are appended to `faults` ("; "-separated).
NarrationEntry ReadEntry(const rapidjson::Value& json, std::string& faults) {
    // The separator goes in only before a second or later fault, so the text neither starts nor
    // ends with "; ".
    auto fault = [&](const std::string& what) {
        if (!faults.empty())
            faults += "; ";
        faults += what;
    };
    NarrationEntry entry;
    // FindMember needs an object, which the caller has checked. A missing member is no fault and
    // leaves the default; only a member of the wrong type is reported.
    if (const auto f = json.FindMember("filename"); f != json.MemberEnd()) {
        if (f->value.IsString())
            entry.filename = std::string(f->value.GetString(), f->value.GetStringLength());
        else
            fault(std::string("\"filename\" is ") + TypeName(f->value) + ", not a string (no clip)");
    }
    if (const auto s = json.FindMember("subtitles"); s != json.MemberEnd()) {
        if (s->value.IsArray()) {
            int skipped = 0;
            for (const rapidjson::Value& line : s->value.GetArray()) {
                if (line.IsString())
                    entry.subtitles.emplace_back(std::string(line.GetString(), line.GetStringLength()));
                else {
                    // The empty slot keeps the later lines at their original index, which
                    // BuildSubtitles uses to work out each line's share of the clip.
                    entry.subtitles.emplace_back(std::nullopt);
                    ++skipped;
                }
            }
            if (skipped != 0)
                fault(std::to_string(skipped) + " subtitle element(s) not strings (skipped)");
        } else {
            fault(std::string("\"subtitles\" is ") + TypeName(s->value) + ", not an array (no subtitles)");
        }
    }
    if (const auto b = json.FindMember("breakpoints"); b != json.MemberEnd()) {
        if (b->value.IsArray()) {
            // A breakpoint that is no end time a clip could have ends the
            // usable list: the lines from there on are timed by the clip.
            for (const rapidjson::Value& t : b->value.GetArray()) {
                // Reading stops at the first bad element, so the number accepted so far is also
                // the zero-based index of the current one: with two accepted, the message says
                // "breakpoint 2".
                const std::string which = "breakpoint " + std::to_string(entry.breakpoints.size());
                const char* const ignored = " (it and the later ones ignored)";
                if (!t.IsNumber()) {
                    fault(which + " is " + TypeName(t) + ", not a number of seconds" + ignored);
                    break;
                }
                const double seconds = t.GetDouble();
                // The negated comparison also rejects NaN, which would pass a plain "seconds < 0"
                // test.
                if (!(seconds >= 0.0) || seconds > kMaxBreakpointSeconds) {
                    fault(which + " (" + NumberText(seconds) + " s) lies outside 0 to " +
                          NumberText(kMaxBreakpointSeconds) + " s" + ignored);
                    break;
                }
                // Compared after narrowing to float, the type that is stored: 1.0 and 1.00000001
                // differ as doubles but become the same float, which would give the second line a
                // duration of 0.
                if (!entry.breakpoints.empty() && static_cast<float>(seconds) <= entry.breakpoints.back()) {
                    fault(which + " (" + NumberText(seconds) + " s) does not come after the one before it (" +
                          NumberText(entry.breakpoints.back()) + " s)" + ignored);
                    break;
                }
                entry.breakpoints.push_back(static_cast<float>(seconds));
            }
        } else {
            fault(std::string("\"breakpoints\" is ") + TypeName(b->value) + ", not an array (ignored)");
        }
    }
    return entry;
}

} // namespace

NarrationScript ParseNarrationScript(const std::string& text, const std::string& source) {
    NarrationScript script;
    rapidjson::Document doc;
    // MemoryStream reports its end as a NUL character, so a raw NUL in the text would look like
    // the end of the input and whatever follows it would go unnoticed.
    if (text.find('\0') != std::string::npos) {
        std::cerr << "Narration file \"" << source << "\" holds a NUL character; no narration read" << std::endl;
        return script;
    }
    rapidjson::MemoryStream stream(text.data(), text.size());
    // The iterative parser keeps its nesting on a heap stack instead of recursing, so deeply
    // nested input does not use up the call stack.
    doc.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
    if (doc.HasParseError()) {
        std::cerr << "Narration file \"" << source << "\" is not valid JSON: "
                  << rapidjson::GetParseError_En(doc.GetParseError()) << " (offset " << doc.GetErrorOffset()
                  << "); no narration read" << std::endl;
        return script;
    }
    if (!doc.IsObject()) {
        std::cerr << "Narration file \"" << source << "\": the root is " << TypeName(doc)
                  << ", not an object of narration entries; no narration read" << std::endl;
        return script;
    }
    for (const auto& member : doc.GetObject()) {
        // Counted before the type check, so skipped members and repeated names are included and
        // the count can exceed entries.size().
        ++script.memberCount;
        const std::string id(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsObject()) {
            std::cerr << "Narration file \"" << source << "\": entry \"" << id << "\" is " << TypeName(member.value)
                      << ", not an object; skipped" << std::endl;
            continue;
        }
        std::string faults;
        NarrationEntry entry = ReadEntry(member.value, faults);
        if (!faults.empty())
            std::cerr << "Narration file \"" << source << "\": entry \"" << id << "\": " << faults << std::endl;
        // When an id occurs twice, the later object replaces the earlier one whole. A later member
        // that is no object was skipped above and leaves the earlier entry in place.
        script.entries.insert_or_assign(id, std::move(entry));
    }
    return script;
}

NarrationScript ReadNarrationScript(const std::string& path) {
    std::string text, problem;
    // A failure with an empty problem text is reported as a missing file; otherwise the problem
    // text completes the sentence.
    if (!platform::ReadRegularFile(platform::NormalisePath(path), kMaxNarrationBytes, text, problem)) {
        std::cerr << "Narration file \"" << path << "\" "
                  << (problem.empty() ? std::string("is missing") : problem) << "; no narration read" << std::endl;
        return {};
    }
    return ParseNarrationScript(text, path);
}

// The length is counted in bytes, so a non-ASCII UTF-8 character counts more than once. The floor
// holds up to about 25 bytes (25 x 0.06 = 1.5 s); 50 bytes give about 3 s.
float ReadingSeconds(const std::string& line) {
    return std::max(kMinimumSubtitleSeconds, kSubtitleSecondsPerCharacter * static_cast<float>(line.size()));
}

// Works out end times first and turns them into durations afterwards. With three lines, one
// breakpoint at 2 s and a 9 s clip, the ends are 2, 2 x 9 / 3 = 6 and 9, so the durations are 2, 4
// and 3 s. An entry without usable lines gives an empty queue.
std::deque<Subtitle> BuildSubtitles(const NarrationEntry& entry, float clipSeconds) {
    std::deque<Subtitle> queue;
    const bool timedByClip = clipSeconds > 0.0f;
    const float n = static_cast<float>(entry.subtitles.size());
    float previousEnd = 0.0f;
    for (std::size_t i = 0; i < entry.subtitles.size(); ++i) {
        if (!entry.subtitles[i])
            continue;
        // Two indices run here: k counts kept lines and picks the breakpoint, i counts all
        // elements and picks the share of the clip. For a string, a number and a string over 9 s,
        // the kept lines end at 3 and 9 s.
        const std::size_t k = queue.size();
        float end;
        if (k < entry.breakpoints.size())
            end = entry.breakpoints[k];
        else if (timedByClip)
            end = static_cast<float>(i + 1) * clipSeconds / n;
        else
            end = previousEnd + ReadingSeconds(*entry.subtitles[i]);
        queue.push_back(Subtitle{*entry.subtitles[i], end});
        previousEnd = end;
    }
    // End times to durations, from the back.
    for (std::size_t k = queue.size(); k-- > 1;)
        queue[k].time -= queue[k - 1].time;
    return queue;
}

} // namespace story
