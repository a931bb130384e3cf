/*
 * Registers small sample types with rttr, serialises them through JsonWriter and compares the
 * text, mostly character for character. Sample mixes scalars, strings, enums, a nested class and
 * containers, and its registration decides the key names and their order. Text takes the bare
 * object path, while ComponentText takes the component path, with or without a reference to
 * compare against. The last two tests check variant equality and saving to disk directly.
 */
#include "components/json/JsonWriter.h"

#include "components/Reflection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rttr/registration>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace writer_test {

enum class Mode { Off, On };
enum class Bare { A = 0, B = 7 }; // no registered texts

struct Inner {
    float x = 1.0f;
    int y = 2;
};

struct Sample {
    bool flag = true;
    float f = 0.1f;
    double d = 1.0;
    // The largest 64-bit value tells signed from unsigned output: it must print as
    // 18446744073709551615, where a signed conversion would give -1.
    std::uint64_t big = std::numeric_limits<std::uint64_t>::max();
    std::int64_t neg = -5;
    long wide = -7;
    // A byte is usually a character type in C++, so 200 checks that it prints as a number; read as
    // a signed byte it would be -56.
    std::uint8_t small = 200;
    // Unlike the uint8_t above, a plain char has no JSON form here and is expected as null.
    char letter = 'a';
    std::string text = "a \"q\"\n";
    Mode mode = Mode::On;
    Bare bare = Bare::B;
    Inner inner;
    std::vector<std::uint64_t> ids{1, 2};
    std::vector<Inner> inners{Inner{}, Inner{}};
    std::vector<int> empty;
    std::map<int, std::string> table{{1, "one"}};
    std::set<int> keys{3};
    float hidden = 5.0f;
    int spaced = 3;
};

} // namespace writer_test

// Runs during static initialisation, before any test. The order of the property calls is the key
// order the expected texts rely on, so a member added here must be added at the same place there.
// Bare is deliberately absent, which makes it print as 7 instead of a text.
RTTR_REGISTRATION {
    using namespace rttr;
    using namespace writer_test;
    registration::enumeration<Mode>("WriterTestMode")(value("Off", Mode::Off), value("On", Mode::On));
    registration::class_<Inner>("WriterTestInner").property("x", &Inner::x).property("y", &Inner::y);
    registration::class_<Sample>("WriterTestSample")
        .property("flag", &Sample::flag)
        .property("f", &Sample::f)
        .property("d", &Sample::d)
        .property("big", &Sample::big)
        .property("neg", &Sample::neg)
        .property("wide", &Sample::wide)
        .property("small", &Sample::small)
        .property("letter", &Sample::letter)
        .property("text", &Sample::text)
        .property("mode", &Sample::mode)
        .property("bare", &Sample::bare)
        .property("inner", &Sample::inner)
        .property("ids", &Sample::ids)
        .property("inners", &Sample::inners)
        .property("empty", &Sample::empty)
        .property("table", &Sample::table)
        .property("keys", &Sample::keys)
        .property("hidden", &Sample::hidden)(components::NoSerialize())
        .property("Spaced  ", &Sample::spaced);
}

namespace {

using writer_test::Inner;
using writer_test::Sample;

std::string Text(const Sample& s) {
    JsonWriter w;
    w.WriteObject(rttr::instance(const_cast<Sample&>(s)));
    return std::string(w.GetText());
}

// A null reference selects the unconditional writer. Both branches pass the same name and id, so
// their results can be compared as whole strings, and an empty result means nothing was written.
std::string ComponentText(const Sample* reference, const Sample& s) {
    JsonWriter w;
    if (reference)
        WriteComponentJsonIfChanged("Sample Component", 0xAD80BDD0C1B344B0ull, reference, &s, w);
    else
        WriteComponentJson("Sample Component", 0xAD80BDD0C1B344B0ull, &s, w);
    return std::string(w.GetText());
}

TEST(JsonWriter, WritesEveryKindOfValueInThePrettyLayout) {
    // The float 0.1f is widened to double before printing, hence 0.10000000149011612. Whitespace
    // counts: numbers in a vector stay on one line, while map entries and set elements each start
    // a new one, and "hidden" must not appear.
    EXPECT_EQ(Text(Sample{}), R"({
    "flag": true,
    "f": 0.10000000149011612,
    "d": 1.0,
    "big": 18446744073709551615,
    "neg": -5,
    "wide": -7,
    "small": 200,
    "letter": null,
    "text": "a \"q\"\n",
    "mode": "On",
    "bare": 7,
    "inner": {
        "x": 1.0,
        "y": 2
    },
    "ids": [1, 2],
    "inners": [{
            "x": 1.0,
            "y": 2
        },
        {
            "x": 1.0,
            "y": 2
        }
    ],
    "empty": [],
    "table": [
        {
            "key": 1,
            "value": "one"
        }
    ],
    "keys": [
        3
    ],
    "Spaced  ": 3
})");
}

TEST(JsonWriter, NonFiniteNumbersAreWrittenAsNull) {
    Sample s;
    s.f = std::numeric_limits<float>::quiet_NaN();
    s.d = -std::numeric_limits<double>::infinity();
    const std::string text = Text(s);
    EXPECT_NE(text.find("\"f\": null,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"d\": null,"), std::string::npos) << text;
}

TEST(JsonWriter, ComponentObjectStartsWithNameAndUnsignedTypeId) {
    const std::string text = ComponentText(nullptr, Sample{});
    // Searching backwards from position 0 can only match at the start, so a result of 0 means
    // "starts with". The id has its top bit set and would print as negative if treated as signed.
    EXPECT_EQ(text.rfind("{\n    \"Component Name\": \"Sample Component\",\n    \"GUID\": 12502201269881095344,\n"
                         "    \"flag\": true,",
                         0),
              0u)
        << text;
}

TEST(JsonWriter, WriteIfChangedSkipsEqualComponentsAndWritesWholeObjectOtherwise) {
    const Sample reference;
    Sample vectorOnly;
    // Differences in the vector and the map do not count as a change, so a component differing
    // only in those yields no text.
    vectorOnly.ids = {9, 9, 9};
    vectorOnly.table.clear();
    EXPECT_EQ(ComponentText(&reference, Sample{}), "");
    EXPECT_EQ(ComponentText(&reference, vectorOnly), "");

    Sample nested;
    nested.inner.x = 3.0f;
    EXPECT_EQ(ComponentText(&reference, nested), ComponentText(nullptr, nested));

    Sample oneFloat;
    oneFloat.f = 0.2f;
    EXPECT_EQ(ComponentText(&reference, oneFloat), ComponentText(nullptr, oneFloat));

    // NaN is unequal even to itself, so the component is written although both arguments are the
    // same object.
    Sample nan;
    nan.d = std::nan("");
    EXPECT_NE(ComponentText(&nan, nan), "");
}

TEST(JsonWriter, AtomicEqualityRules) {
    using rttr::variant;
    EXPECT_TRUE(AtomicVariantsEqual(variant(0.0), variant(-0.0)));
    // The types must match as well as the values: int 1 and unsigned 1 are different.
    EXPECT_FALSE(AtomicVariantsEqual(variant(1), variant(1u)));
    EXPECT_TRUE(AtomicVariantsEqual(variant(-7L), variant(-7L)));
    EXPECT_TRUE(AtomicVariantsEqual(variant(std::string("a")), variant(std::string("a"))));
    // Without registered texts the values 0 and 7 compare equal, while Mode, which has texts,
    // tells On from Off.
    EXPECT_TRUE(AtomicVariantsEqual(variant(writer_test::Bare::A), variant(writer_test::Bare::B)));
    EXPECT_FALSE(AtomicVariantsEqual(variant(writer_test::Mode::On), variant(writer_test::Mode::Off)));
}

TEST(JsonWriter, SaveToFileAddsJsonOnlyWithoutExtensionAndReportsFailure) {
    testsupport::TempDir dir;
    JsonWriter w;
    // An empty array gives the two-character text "[]". One writer serves all the saves below, so
    // saving must leave its text in place.
    w.StartArray();
    w.EndArray();
    EXPECT_TRUE(w.SaveToFile((dir.Path() / "settings").string()));
    EXPECT_TRUE(w.SaveToFile((dir.Path() / "settings.txt").string()));
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "settings.json"), "[]");
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "settings.txt"), "[]");

    std::filesystem::create_directories(dir.Path() / "Settings");
    EXPECT_TRUE(w.SaveToFile(dir.Path().string() + "\\Settings\\Settings"));
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "Settings" / "Settings.json"), "[]");

    // Capturing has to start before the failing save. The parent folder does not exist and is not
    // created, so the save returns false and names the full path on stderr.
    testing::internal::CaptureStderr();
    const std::string missing = (dir.Path() / "no folder" / "x.json").string();
    EXPECT_FALSE(w.SaveToFile(missing));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(missing), std::string::npos);
}

} // namespace
