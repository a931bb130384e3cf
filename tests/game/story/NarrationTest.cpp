#include "StoryWorld.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace {

using storytest::StoryWorld;
using testing::ElementsAre;

std::vector<float> Durations(const std::deque<Subtitle>& q) {
    std::vector<float> d;
    for (const Subtitle& s : q)
        d.push_back(s.time);
    return d;
}

// ---- the reader ----

// Whatever the file holds, the reader returns, keeps what it can use and
// prints one line for each entry at fault (or one for the whole file).
TEST(NarrationReader, BadInputGivesOneLineEachAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t members;
        std::vector<std::string> ids;
        int errorLines;
    };
    const std::vector<Case> cases = {
        {"empty object", "{}", 0, {}, 0},
        {"parse error", "{\"a\": {", 0, {}, 1},
        {"root array", "[{\"filename\": \"a.wav\"}]", 0, {}, 1},
        {"root string", "\"narration\"", 0, {}, 1},
        {"string entry", R"({"a": "a.wav", "b": {"filename": "b.wav"}})", 2, {"b"}, 1},
        {"non-numeric breakpoints", R"({"a": {"subtitles": ["x", "y"], "breakpoints": [1, "two"]}})", 1, {"a"}, 1},
        {"breakpoints a number", R"({"a": {"subtitles": ["x"], "breakpoints": 4}})", 1, {"a"}, 1},
        {"subtitles an object, filename a number", R"({"a": {"filename": 3, "subtitles": {}}})", 1, {"a"}, 1},
        {"NUL inside", std::string("{\"a\": {}}\0", 10), 0, {}, 1},
        {"good entries", R"({"a": {"filename": "a.wav", "subtitles": ["x"]}, "b": {}})", 2, {"a", "b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const story::NarrationScript script = story::ParseNarrationScript(c.text, "test.json");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(script.memberCount, c.members);
        std::vector<std::string> ids;
        for (const auto& [id, entry] : script.entries)
            ids.push_back(id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.errorLines) << err;
    }
}

// Breakpoints no clip could have are refused from the first bad one on, with
// one line naming the file and the entry; the lines from there on are timed
// by the clip, so no line stays up for good and no duration is infinite.
TEST(NarrationReader, DamagedBreakpointsAreRefusedFromTheFirstBadOne) {
    struct Case {
        const char* breakpoints;
        std::vector<float> kept;
        const char* line; // empty: none
    };
    const Case cases[] = {
        {"[1, 2.5, 4]", {1, 2.5f, 4}, ""},
        {"[1e30]", {}, "breakpoint 0 (1e+30 s) lies outside 0 to 600 s"},
        {"[3e38, -3e38]", {}, "breakpoint 0 (3e+38 s) lies outside 0 to 600 s"},
        {"[1, -3e38]", {1}, "breakpoint 1 (-3e+38 s) lies outside 0 to 600 s"},
        {"[-0.5, 1]", {}, "breakpoint 0 (-0.5 s) lies outside 0 to 600 s"},
        {"[2, 1, 3]", {2}, "breakpoint 1 (1 s) does not come after the one before it (2 s)"},
        {"[2, 2]", {2}, "breakpoint 1 (2 s) does not come after the one before it (2 s)"},
        {"[1, 601]", {1}, "breakpoint 1 (601 s) lies outside 0 to 600 s"},
        {"[600]", {600}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakpoints);
        const std::string text =
            std::string(R"({"7x-LastChance": {"subtitles": ["a", "b", "c"], "breakpoints": )") + c.breakpoints + "}}";
        testing::internal::CaptureStderr();
        const story::NarrationScript script = story::ParseNarrationScript(text, "Resources\\Sounds\\narration.json");
        const std::string err = testing::internal::GetCapturedStderr();
        const story::NarrationEntry& entry = script.entries.at("7x-LastChance");
        EXPECT_EQ(entry.breakpoints, c.kept);
        if (*c.line == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_THAT(err, testing::StartsWith(
                                 "Narration file \"Resources\\Sounds\\narration.json\": entry \"7x-LastChance\": "));
            EXPECT_THAT(err, testing::HasSubstr(c.line));
        }
        for (const float clip : {9.0f, -1.0f}) {
            const std::deque<Subtitle> lines = story::BuildSubtitles(entry, clip);
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_LE(lines.front().time, 600.0f) << "the first line stays up no longer than the bound";
            for (const Subtitle& s : lines)
                EXPECT_TRUE(std::isfinite(s.time));
        }
    }
}

TEST(NarrationReader, AMissingFileIsOneLineAndAnEmptyScript) {
    testing::internal::CaptureStderr();
    const story::NarrationScript script = story::ReadNarrationScript("Resources\\Sounds\\no-such-narration.json");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(script.memberCount, 0u);
    EXPECT_EQ(err, "Narration file \"Resources\\Sounds\\no-such-narration.json\" is missing; no narration read\n");
}

// ---- timing ----

TEST(NarrationTiming, LinesShareTheClipOrTakeTheirBreakpointsOrTheirReadingTime) {
    struct Case {
        const char* what;
        const char* json;
        float clip;
        std::vector<float> durations;
    };
    const std::vector<Case> cases = {
        {"four elements, the third a number, 8 s clip", R"({"subtitles": ["a", "b", 3, "d"]})", 8.0f, {2, 2, 4}},
        {"three lines, 9 s clip, breakpoints [1.5]", R"({"subtitles": ["a", "b", "c"], "breakpoints": [1.5]})", 9.0f,
         {1.5f, 4.5f, 3.0f}},
        {"breakpoints as a number are ignored", R"({"subtitles": ["a", "b"], "breakpoints": 1})", 4.0f, {2, 2}},
        {"clip length -1: reading speed, at least 1.5 s", R"({"subtitles": ["ab", "0123456789012345678901234567890123456789"]})",
         -1.0f, {1.5f, 2.4f}},
        {"clip length -1 with a breakpoint", R"({"subtitles": ["a", "b"], "breakpoints": [3]})", -1.0f, {3.0f, 1.5f}},
        {"no subtitles", R"({"subtitles": "none"})", 5.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const auto script = story::ParseNarrationScript(std::string("{\"x\": ") + c.json + "}", "t");
        testing::internal::GetCapturedStderr();
        const std::vector<float> got = Durations(story::BuildSubtitles(script.entries.at("x"), c.clip));
        ASSERT_EQ(got.size(), c.durations.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.durations[i], 1e-5f) << i;
    }
}

// ---- the systems, frame by frame at 0.1 s ----

class NarrationFrames : public StoryWorld {
protected:
    void SetUp() override {
        StoryWorld::SetUp();
        BuildScene();
    }
    void Ask(const std::string& id, bool interrupt = true) { w.Emit<NarrationTriggerEvent>(id, interrupt); }
    const GameplayUIDataComponent& Hud() { return Get<GameplayUIDataComponent>(hud); }
    // The subtitle shown after each of `n` frames ("" when hidden).
    std::vector<std::string> Shown(int n) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            Frame();
            shown.push_back(Hud().showSubtitle ? Hud().subtitleString : "");
        }
        return shown;
    }
    // How many frames each line stayed, in order of appearance.
    static std::vector<std::pair<std::string, int>> Runs(const std::vector<std::string>& shown) {
        std::vector<std::pair<std::string, int>> runs;
        for (const std::string& s : shown) {
            if (runs.empty() || runs.back().first != s)
                runs.emplace_back(s, 0);
            ++runs.back().second;
        }
        return runs;
    }
};

TEST_F(NarrationFrames, AnEvenlySplitClipShowsEachLineForItsShareAndStopsWhenTheLastExpires) {
    Ask("even"); // 8 s clip: "One." 2 s, "Two." 2 s, "Four." 4 s
    // In frames of 0.1 s: 20, 20 and 40, give or take the rounding of 0.1 in
    // single precision (the last line's countdown reaches 0 one frame late).
    const auto runs = Runs(Shown(84));
    EXPECT_THAT(runs, ElementsAre(std::pair<std::string, int>{"One.", 20}, std::pair<std::string, int>{"Two.", 20},
                                  std::pair<std::string, int>{"Four.", 41}, std::pair<std::string, int>{"", 3}));
    const std::string clip = "Resources\\Sounds\\Voice lines\\Fixture/even.wav";
    ASSERT_EQ(sounds->Count("Sound2D_PlayOneShot"), 1u);
    for (const SoundRequest& r : sounds->Requests())
        if (r.event == "Sound2D_PlayOneShot") {
            EXPECT_EQ(r.path, clip);
            EXPECT_EQ(r.type, SoundType::NARRATION) << "voice lines play on the narration group";
        }
    // The clip is stopped on the frame its last line expires (frame 81), once.
    std::vector<std::string> stops = sounds->Paths("Sound_StopSound");
    EXPECT_EQ(std::count(stops.begin(), stops.end(), clip), 1);
    EXPECT_TRUE(Get<PlayerComponent>(player)._currentClipPath.empty());
}

TEST_F(NarrationFrames, ABreakpointTimesTheFirstLineAndTheClipTheRest) {
    clipSeconds["Resources\\Sounds\\Voice lines\\Fixture/marked.wav"] = 9.0f;
    Ask("marked");
    // 1.5 s, 4.5 s and 3 s: 15, 45 and 30 frames, the last two one late by rounding.
    EXPECT_THAT(Runs(Shown(93)),
                ElementsAre(std::pair<std::string, int>{"First.", 15}, std::pair<std::string, int>{"Second.", 46},
                            std::pair<std::string, int>{"Third.", 31}, std::pair<std::string, int>{"", 1}));
}

TEST_F(NarrationFrames, AMissingClipIsReportedOnceAndItsLinesTakeTheirReadingTime) {
    const std::string clip = "Resources\\Sounds\\Voice lines\\Fixture/lost.wav";
    clipSeconds[clip] = -1.0f;
    Ask("lost"); // 40 characters: 2.4 s; "Short.": 1.5 s
    const auto first = Runs(Shown(40));
    EXPECT_THAT(first, ElementsAre(std::pair<std::string, int>{"A line of thirty-nine characters, about.", 24},
                                   std::pair<std::string, int>{"Short.", 15}, std::pair<std::string, int>{"", 1}));
    Ask("lost");
    Shown(40);
    EXPECT_THAT(ConsoleWith("cannot be loaded"),
                ElementsAre("frame 1: Narration: voice clip \"" + clip +
                            "\" of \"lost\" cannot be loaded; its subtitles are timed by reading speed"));
}

TEST_F(NarrationFrames, QueueingInterruptingAndUnknownIds) {
    // Two interrupting requests in one frame: only the second plays.
    Ask("even");
    Ask("marked");
    Frame();
    EXPECT_EQ(sounds->Paths("Sound2D_PlayOneShot"),
              std::vector<std::string>{"Resources\\Sounds\\Voice lines\\Fixture/marked.wav"});
    // A request that does not interrupt waits for the playing line's end; an
    // unknown id is dropped on one frame and the next starts on the next.
    Ask("no-such-line", false);
    Ask("even", false);
    const auto shown = Shown(100);
    const auto last = std::find(shown.rbegin(), shown.rend(), "Third.");
    ASSERT_NE(last, shown.rend());
    const std::size_t at = static_cast<std::size_t>(shown.rend() - last); // the frame after the last "Third."
    EXPECT_EQ(shown[at], "") << "the unknown id's frame";
    EXPECT_EQ(shown[at + 1], "One.");
    EXPECT_EQ(sounds->Count("Sound2D_PlayOneShot"), 2u);
}

// A stop is asked for a clip that plays, never for none: not on the idle
// frames before and after a line, nor by an interruption while none plays.
TEST_F(NarrationFrames, StopsAreAskedOnlyForAPlayingClip) {
    Shown(10);
    Ask("even");
    Shown(90); // the line, its stop and idle frames after it
    Ask("no-such-line");
    Shown(5);
    EXPECT_EQ(sounds->Paths("Sound_StopSound"),
              std::vector<std::string>{"Resources\\Sounds\\Voice lines\\Fixture/even.wav"});
}

TEST_F(NarrationFrames, NothingAdvancesWhileTheGameIsInactive) {
    Ask("even");
    Frame();
    SetGameActive(false);
    Shown(50);
    SetGameActive(true);
    EXPECT_EQ(Get<PlayerComponent>(player)._subtitleQueue.size(), 3u);
    EXPECT_EQ(Get<PlayerComponent>(player)._subtitleQueue.front().time, 2.0f);
    Frame();
    EXPECT_NEAR(Get<PlayerComponent>(player)._subtitleQueue.front().time, 1.9f, 1e-4f);
}

} // namespace
