// The generic reflected panel over a fixture component that holds every kind
// of value it knows, nested values four levels deep and hidden properties.

#include "components/Reflection.h"
#include "core/math/Vector3.h"
#include "editor/HeadlessImGui.h"
#include "editor/ReflectedInspector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rttr/registration>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::Not;

namespace {

// Lies one level deeper than the panel goes. Its flag is registered like the others, so its
// absence from the log comes from the depth limit and not from a missing property.
struct FourthLevel {
    bool fourthLevelFlag = false;
};
struct ThirdLevel {
    bool thirdLevelFlag = false;
    FourthLevel deeper;
};
// Holds a visible flag, a hidden one and a further level, so hiding is tested inside a nested
// value as well as at the top.
struct SecondLevel {
    bool secondLevelFlag = false;
    bool hiddenInnerFlag = false; // NO_DRAW
    ThirdLevel inner;
};
enum class FixtureMode : std::int32_t { Off = 0, On = 1 };

// The defaults are distinctive so that each can be found in the log by its digits or text. Many
// would also print differently if read as the wrong type, which is what the value checks rely on.
struct InspectorFixture {
    bool flag = false;
    // Drawn as a checkbox although it is a char, so it takes the values 0 and 1.
    char letter = 0;
    std::int8_t s8 = -8;
    std::int16_t s16 = -1616;
    std::int32_t s32 = -323232;
    // long and long long are distinct C++ types even where both have 64 bits, and reflection tells
    // them apart. A panel that handled only one of them would leave the other without a value.
    long s64 = -646464646464;        // std::int64_t here
    long long sll = -7777777777;     // the other 64-bit signed type
    // The unsigned defaults lie above the signed maximum of their width. Read as a signed 8-bit
    // value, 208 would print as -48; 61616 as 16 bits would print as -3920.
    std::uint8_t u8 = 208;
    std::uint16_t u16 = 61616;
    std::uint32_t u32 = 3232323232u;
    unsigned long u64 = 18000000000000000000ul;
    // An odd number this large has no exact double, so a detour through floating point would lose
    // the final 1.
    unsigned long long ull = 17000000000000000001ull;
    float ratio = 1.25f;
    double precise = 2.5;
    std::string title = "fixture title";
    // A pointer to text that the component does not own, so the panel can show it but has no
    // buffer to write into.
    const char* fixed = "borrowed text";
    Vector3 position{1.0f, 2.0f, 3.0f};
    SecondLevel nested;
    FixtureMode mode = FixtureMode::On;
    std::vector<int> list{1, 2, 3};
    bool hiddenFlag = false; // NO_DRAW
    int percent = 0;         // named with a '%'
    // Values held through wrappers: the panel edits what they refer to.
    int countHeld = 4242;
    std::string nameHeld = "wrapped name";
    // Refers to the countHeld of this very object. A copied fixture would still refer to the
    // original's members, so the fixture should be used in place.
    std::reference_wrapper<int> count{countHeld};
    std::reference_wrapper<std::string> name{nameHeld};
    std::shared_ptr<Vector3> shared = std::make_shared<Vector3>(4.5f, 5.5f, 6.5f);
};

// Registered without properties, to show what the panel draws when there is nothing to list.
struct FixtureTag {};

// Runs during static initialisation, before any test. The registered names are also the scopes and
// labels from which the tests compute widget ids, so renaming one here means changing those
// lookups. NoDraw is metadata attached to the property just before it.
RTTR_REGISTRATION {
    using namespace rttr;
    registration::enumeration<FixtureMode>("FixtureMode")(value("Off", FixtureMode::Off), value("On", FixtureMode::On));
    registration::class_<FourthLevel>("FourthLevel").property("fourthLevelFlag", &FourthLevel::fourthLevelFlag);
    registration::class_<ThirdLevel>("ThirdLevel")
        .property("thirdLevelFlag", &ThirdLevel::thirdLevelFlag)
        .property("deeper", &ThirdLevel::deeper);
    registration::class_<SecondLevel>("SecondLevel")
        .property("secondLevelFlag", &SecondLevel::secondLevelFlag)
        .property("hiddenInnerFlag", &SecondLevel::hiddenInnerFlag)(components::NoDraw())
        .property("inner", &SecondLevel::inner);
    registration::class_<InspectorFixture>("Inspector Fixture")
        .property("flag", &InspectorFixture::flag)
        .property("letter", &InspectorFixture::letter)
        .property("s8", &InspectorFixture::s8)
        .property("s16", &InspectorFixture::s16)
        .property("s32", &InspectorFixture::s32)
        .property("s64", &InspectorFixture::s64)
        .property("sll", &InspectorFixture::sll)
        .property("u8", &InspectorFixture::u8)
        .property("u16", &InspectorFixture::u16)
        .property("u32", &InspectorFixture::u32)
        .property("u64", &InspectorFixture::u64)
        .property("ull", &InspectorFixture::ull)
        .property("ratio", &InspectorFixture::ratio)
        .property("precise", &InspectorFixture::precise)
        .property("title", &InspectorFixture::title)
        .property("fixed", &InspectorFixture::fixed)
        .property("position", &InspectorFixture::position)
        .property("nested", &InspectorFixture::nested)
        .property("mode", &InspectorFixture::mode)
        .property("list", &InspectorFixture::list)
        .property("hiddenFlag", &InspectorFixture::hiddenFlag)(components::NoDraw())
        .property("100% sure", &InspectorFixture::percent)
        .property("count", &InspectorFixture::count)
        .property("name", &InspectorFixture::name)
        .property("shared", &InspectorFixture::shared);
    registration::class_<FixtureTag>("Fixture Tag");
}

// googletest builds a new object for each test, so edits and ImGui state do not carry over from
// one to the next.
class ReflectedInspectorTest : public testing::Test {
protected:
    // Draws one frame and returns its log. The rttr::instance refers to the fixture instead of
    // copying it, which is how edits made in the panel reach the member that the tests read.
    std::string Draw() {
        return imgui.Frame([&] { editor::DrawReflectedComponent(rttr::instance(fixture)); });
    }

    editortest::HeadlessImGui imgui;
    InspectorFixture fixture;
};

TEST_F(ReflectedInspectorTest, ShowsEveryVisibleLabelAndValueButNoHiddenOrFourthLevelProperty) {
    const std::string shown = Draw();
    for (const char* text :
         {"Inspector Fixture", "flag", "letter", "s8", "s16", "s32", "s64", "sll", "u8", "u16", "u32", "u64", "ull",
          "ratio", "precise", "title", "fixed", "position", "nested", "mode", "list", "secondLevelFlag", "inner",
          "thirdLevelFlag"})
        EXPECT_THAT(shown, HasSubstr(text));
    // Every integer kind draws its value, whatever its type is called.
    for (const char* value : {"-8", "-1616", "-323232", "-646464646464", "-7777777777", "208", "61616", "3232323232",
                              "18000000000000000000", "17000000000000000001"})
        EXPECT_THAT(shown, HasSubstr(value));
    // A float is shown with three decimals and a double with six, so 1.25 becomes 1.250 and 2.5
    // becomes 2.500000.
    EXPECT_THAT(shown, HasSubstr("1.250"));
    EXPECT_THAT(shown, HasSubstr("2.500000"));
    EXPECT_THAT(shown, HasSubstr("fixture title"));
    EXPECT_THAT(shown, HasSubstr("borrowed text"));
    // Passed to a printf-style function as its format, "% s" would be read as a conversion and the
    // name would come out wrong.
    EXPECT_THAT(shown, HasSubstr("100% sure")) << "a name is text, not a format";
    EXPECT_THAT(shown, Not(HasSubstr("hiddenFlag")));
    EXPECT_THAT(shown, Not(HasSubstr("hiddenInnerFlag")));
    EXPECT_THAT(shown, Not(HasSubstr("fourthLevelFlag")));
    EXPECT_THAT(shown, Not(HasSubstr("deeper"))) << "the third level shows no names";
}

TEST_F(ReflectedInspectorTest, CheckboxesToggledThroughTheirIdsChangeTheComponentOnTheNextFrame) {
    // A top-level property opens a scope with its own name and leaves its widget's label empty.
    // Nested flags differ: the scope ends at the property that contains them, and the flag's name
    // is the label.
    const ImGuiID flag = imgui.IdIn({"Inspector Fixture", "flag"}, "");
    const ImGuiID letter = imgui.IdIn({"Inspector Fixture", "letter"}, "");
    const ImGuiID nestedFlag = imgui.IdIn({"Inspector Fixture", "nested"}, "secondLevelFlag");
    const ImGuiID deepFlag = imgui.IdIn({"Inspector Fixture", "nested", "inner"}, "thirdLevelFlag");
    // Each id gets its own frame, so the four toggles cannot replace one another before they are
    // drawn.
    for (const ImGuiID id : {flag, letter, nestedFlag, deepFlag}) {
        imgui.Activate(id);
        Draw();
    }
    EXPECT_TRUE(fixture.flag);
    EXPECT_EQ(fixture.letter, 1) << "a char is written back as a char";
    EXPECT_TRUE(fixture.nested.secondLevelFlag);
    EXPECT_TRUE(fixture.nested.inner.thirdLevelFlag);
    EXPECT_FALSE(fixture.nested.hiddenInnerFlag);
    EXPECT_FALSE(fixture.nested.inner.deeper.fourthLevelFlag);

    // A second press has to bring the value back from 1 to 0, which shows that the checkbox reads
    // the char as well as writing it.
    imgui.Activate(letter);
    Draw();
    EXPECT_EQ(fixture.letter, 0);
}

TEST_F(ReflectedInspectorTest, EditingAVectorsYChangesOnlyY) {
    // With three hash marks ImGui ignores any visible text before them when it computes the id, so
    // the field is found by "###y" alone within its scope.
    const ImGuiID y = imgui.IdIn({"Inspector Fixture", "position"}, "###y");
    imgui.ActivateAsText(y);
    Draw();
    EXPECT_EQ(fixture.position, Vector3(1.0f, 2.0f, 3.0f)) << "opening the field changes nothing";
    imgui.Type("7.5");
    Draw();
    EXPECT_EQ(fixture.position, Vector3(1.0f, 7.5f, 3.0f));
}

// Types a number into each field and compares the member in its own type. Several inputs exceed
// narrower ranges: -5000000000 does not fit 32 bits, and 12345678901234567890 is above the signed
// 64-bit maximum.
TEST_F(ReflectedInspectorTest, IntegersOfEveryKindAreWrittenBackAsTheirOwnType) {
    struct Row {
        const char* name;
        const char* typed;
        std::function<bool()> changed;
    };
    const std::vector<Row> rows{
        {"s8", "-9", [&] { return fixture.s8 == -9; }},
        {"s64", "-5000000000", [&] { return fixture.s64 == -5000000000; }},
        {"sll", "-6000000000", [&] { return fixture.sll == -6000000000; }},
        {"u32", "4000000000", [&] { return fixture.u32 == 4000000000u; }},
        {"u64", "12345678901234567890", [&] { return fixture.u64 == 12345678901234567890ul; }},
        {"ull", "9", [&] { return fixture.ull == 9; }},
        {"precise", "0.125", [&] { return fixture.precise == 0.125; }},
        {"ratio", "0.5", [&] { return fixture.ratio == 0.5f; }},
    };
    for (const Row& row : rows) {
        // Among these rows only ratio's widget has a "###" label; the others have an empty one.
        // The id must be built with the matching label or the field never opens.
        const bool hidden = std::string(row.name) == "ratio";
        const std::string label = hidden ? std::string("###") + row.name : std::string();
        imgui.ActivateAsText(imgui.IdIn({"Inspector Fixture", row.name}, label.c_str()));
        Draw();
        imgui.Type(row.typed);
        Draw();
        EXPECT_TRUE(row.changed()) << row.name;
    }
}

TEST_F(ReflectedInspectorTest, TextFieldsWriteStringsAndLeaveBorrowedTextAlone) {
    imgui.ActivateAsText(imgui.IdIn({"Inspector Fixture", "title"}, ""));
    Draw();
    imgui.Type("renamed");
    Draw();
    EXPECT_EQ(fixture.title, "renamed");

    // The pointer is compared, not the characters: the panel must not redirect the field to its
    // own edit buffer, which need not outlive the frame.
    const char* const before = fixture.fixed;
    imgui.ActivateAsText(imgui.IdIn({"Inspector Fixture", "fixed"}, ""));
    Draw();
    imgui.Type("x");
    Draw();
    EXPECT_EQ(fixture.fixed, before);
}

TEST_F(ReflectedInspectorTest, WrappedValuesAreShownAndEditedThroughTheirWrappers) {
    const std::string shown = Draw();
    for (const char* text : {"4242", "wrapped name", "4.500", "5.500", "6.500"})
        EXPECT_THAT(shown, HasSubstr(text));

    imgui.ActivateAsText(imgui.IdIn({"Inspector Fixture", "count"}, ""));
    Draw();
    imgui.Type("77");
    Draw();
    // The member behind the wrapper is checked, so the edit must have gone through the reference
    // and not into a temporary copy.
    EXPECT_EQ(fixture.countHeld, 77);

    imgui.ActivateAsText(imgui.IdIn({"Inspector Fixture", "name"}, ""));
    Draw();
    imgui.Type("renamed");
    Draw();
    EXPECT_EQ(fixture.nameHeld, "renamed");

    imgui.ActivateAsText(imgui.IdIn({"Inspector Fixture", "shared"}, "###y"));
    Draw();
    imgui.Type("8.5");
    Draw();
    // Only y changes; x and z keep 4.5 and 6.5, so the edit reached the shared vector without
    // rebuilding it from defaults.
    EXPECT_EQ(*fixture.shared, Vector3(4.5f, 8.5f, 6.5f));
    EXPECT_THAT(Draw(), HasSubstr("77"));
}

TEST(ReflectedInspectorTagTest, ATagShowsOnlyItsOpenNodeAndTheSeparator) {
    editortest::HeadlessImGui imgui;
    FixtureTag tag;
    // The whole log is compared here, not searched, so any extra label or line for a type without
    // properties fails the test.
    const std::string shown = imgui.Frame([&] { editor::DrawReflectedComponent(rttr::instance(tag)); });
    // The whole log: the open node ("> "), the separator (as the log writes
    // it) inside it, and nothing else.
    EXPECT_EQ(shown, "> Fixture Tag\n    --------------------------------\n");
}

} // namespace
