/*
 * Checks a settings record from its defaults through its JSON file to its users. Most tests share
 * a fixture that puts the file in a temporary folder, then write text there and load it, or save
 * and read the result back, often capturing the error stream to check what was reported. Since one
 * record can be loaded repeatedly, tests with many cases either build a fresh record per case or
 * rely on the old values staying. The last tests leave the file aside: they cover the components'
 * JSON form and the input poll that reads the live record.
 */
#include "components/settings/InputSettingsSource.h"
#include "components/settings/SaveSettings.h"
#include "components/settings/SettingComponents.h"
#include "components/settings/Settings.h"
#include "components/tags/Tags.h"

#include "components/gameplay/ComponentJson.h"
#include "core/input/FakeInputDevices.h"
#include "ecs/World.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// Compared as exact text, so key order, indentation and number format all count. Gamma is the
// float 2.2 widened to double, which prints as 2.200000047683716. DeveloperTestKeys is absent
// because it is off by default.
constexpr const char* kDefaultText = R"({
    "AmbientLight": 0.0,
    "Gamma": 2.200000047683716,
    "Exposure": 1.0,
    "SFXVolume": 1.0,
    "NarrationVolume": 1.0,
    "BGMVolume": 1.0,
    "MasterVolume": 1.0,
    "InvertXAxis": false,
    "InvertYAxis": false,
    "ThumbSensitivity": 0.5
})";

// Members are initialised in the order they are declared, and both the path and the record are
// built from the temporary folder, so dir must stay first.
class SettingsFile : public testing::Test {
protected:
    testsupport::TempDir dir;
    std::filesystem::path file = dir.Path() / "Resources" / "Settings" / "Settings.json";
    // Given with backslashes, while file is built from separate parts. The tests read through file
    // what the record saved, so both spellings have to reach the same place.
    Tarnex::Settings settings{(dir.Path() / "Resources\\Settings\\Settings.json").string()};

    void WriteFile(const std::string& text) { dir.Write("Resources/Settings/Settings.json", text); }
    // Writes `json` as the file, loads it into `fresh` and returns what was
    // printed on the error stream.
    std::string LoadFresh(Tarnex::Settings& fresh, const std::string& json) {
        // Replaces the text left by an earlier case. The write comes before the capture starts, so
        // the returned text covers the load alone.
        WriteFile(json);
        testing::internal::CaptureStderr();
        fresh.LoadFromFile();
        return testing::internal::GetCapturedStderr();
    }
    // Loads the file and returns what was printed on the error stream.
    std::string Load() {
        testing::internal::CaptureStderr();
        settings.LoadFromFile();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(SettingsFile, NoFileKeepsTheDefaults) {
    // A missing file is a normal first start and prints nothing.
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(settings.GetAmbientLight(), 0.0f);
    EXPECT_EQ(settings.GetExposure(), 1.0f);
    EXPECT_EQ(settings.GetGamma(), 2.2f);
    EXPECT_EQ(settings.GetSFXVolume(), 1.0f);
    EXPECT_EQ(settings.GetNarrationVolume(), 1.0f);
    EXPECT_EQ(settings.GetBGMVolume(), 1.0f);
    EXPECT_EQ(settings.GetMasterVolume(), 1.0f);
    EXPECT_FALSE(settings.GetInvertXAxis());
    EXPECT_FALSE(settings.GetInvertYAxis());
    EXPECT_EQ(settings.GetThumbSensitivity(), 0.5f);
    EXPECT_FALSE(settings.GetDeveloperTestKeys());
    EXPECT_EQ(settings.ToJsonText(), kDefaultText);
    EXPECT_EQ(Tarnex::Settings().GetFilePath(), "Resources\\Settings\\Settings.json");
}

// The folder does not exist yet: the save makes it, and the file holds the
// ten keys in their order with MasterVolume seventh and Gamma second.
TEST_F(SettingsFile, SaveWritesTheWholeRecordAndReadsBackEqual) {
    settings.SetMasterVolume(0.25f);
    ASSERT_FALSE(std::filesystem::exists(file.parent_path()));
    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_EQ(testsupport::ReadFile(file), R"({
    "AmbientLight": 0.0,
    "Gamma": 2.200000047683716,
    "Exposure": 1.0,
    "SFXVolume": 1.0,
    "NarrationVolume": 1.0,
    "BGMVolume": 1.0,
    "MasterVolume": 0.25,
    "InvertXAxis": false,
    "InvertYAxis": false,
    "ThumbSensitivity": 0.5
})");
    // The temporary file has been renamed onto the target, so none is left beside it.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // A second record on the same path, so this save replaces an existing file, whereas the first
    // one created it. Every written setting but AmbientLight is given a value, and all except that
    // one differ from the defaults.
    Tarnex::Settings changed(settings.GetFilePath());
    changed.SetMasterVolume(0.25f);
    changed.SetGamma(1.4f);
    changed.SetExposure(0.3f);
    changed.SetSFXVolume(0.1f);
    changed.SetNarrationVolume(0.2f);
    changed.SetBGMVolume(0.9f);
    changed.SetInvertXAxis(true);
    changed.SetInvertYAxis(true);
    changed.SetThumbSensitivity(0.8f);
    ASSERT_TRUE(changed.SaveToFile());
    Tarnex::Settings back(settings.GetFilePath());
    back.LoadFromFile();
    // Comparing the text covers all the written settings at once. The getters after it check that
    // a float such as 1.4 survives the trip through decimal text exactly.
    EXPECT_EQ(back.ToJsonText(), changed.ToJsonText());
    EXPECT_EQ(back.GetGamma(), 1.4f);
    EXPECT_EQ(back.GetMasterVolume(), 0.25f);
    EXPECT_TRUE(back.GetInvertYAxis());
}

TEST_F(SettingsFile, AFileWithOneKeyChangesOnlyThatSetting) {
    // The value is written as an integer, which must be accepted as a number and load as 3.0.
    WriteFile(R"({"Gamma": 3})");
    EXPECT_EQ(Load(), "");
    Tarnex::Settings expected;
    expected.SetGamma(3.0f);
    EXPECT_EQ(settings.ToJsonText(), expected.ToJsonText());
}

TEST_F(SettingsFile, FilesThatAreNoObjectChangeNothing) {
    // Truncated text, an array, empty and blank text, a byte order mark before a valid object, and
    // a bare number. In the first case Gamma is complete before the cut, so applying keys while
    // still parsing would wrongly set it to 3.
    const char* texts[] = {
        R"({"Gamma": 3, "MasterVolume": 0.)",  // cut off mid-write
        R"([{"Gamma": 3}])",
        "",
        "   \n",
        "\xEF\xBB\xBF{\"Gamma\": 3}",
        "42",
    };
    // The same record is loaded each time, so a change let in by one text would still show in the
    // cases after it. Only the values are checked here, not what was printed.
    for (const char* text : texts) {
        WriteFile(text);
        Load();
        EXPECT_EQ(settings.ToJsonText(), kDefaultText) << text;
    }
}

TEST_F(SettingsFile, BoolKeysAreTrueOnlyForTheLiteralTrue) {
    WriteFile(R"({"InvertXAxis": 1, "InvertYAxis": true, "Unknown": 5})");
    Load();
    EXPECT_FALSE(settings.GetInvertXAxis());
    EXPECT_TRUE(settings.GetInvertYAxis());
    // The record still holds true from the first load. The string "true" has to turn it to false,
    // so a wrong type overwrites the old value and does not keep it.
    WriteFile(R"({"InvertYAxis": "true"})");
    Load();
    EXPECT_FALSE(settings.GetInvertYAxis());
}

// A damaged file's switches and stray keys each get one line naming the file
// and the key; a value that is not a bool still reads as false.
TEST_F(SettingsFile, DamagedSwitchesAndUnknownKeysAreNamed) {
    // Each entry of lines is a fragment to be found in the output, and their number is also the
    // exact number of lines expected.
    struct Case {
        const char* json;
        bool invertX, invertY;
        std::vector<std::string> lines;
    };
    // Keys are matched by case: "InvertYaxis" is unknown and leaves invertY false.
    // DeveloperTestKeys is a known key although the default text omits it, so the last case prints
    // nothing.
    const Case cases[] = {
        {R"({"InvertXAxis": 1})", false, false, {"\"InvertXAxis\" is not true or false; taken as false"}},
        {R"({"InvertYAxis": "true"})", false, false, {"\"InvertYAxis\" is not true or false; taken as false"}},
        {R"({"InvertXAxis": null, "InvertYAxis": [true]})", false, false,
         {"\"InvertXAxis\" is not true or false", "\"InvertYAxis\" is not true or false"}},
        {R"({"InvertXAxis": true, "InvertYaxis": true})", true, false, {"unknown key \"InvertYaxis\" ignored"}},
        {R"({"Brightness": 0.5, "": 1})", false, false, {"unknown key \"Brightness\" ignored", "unknown key \"\" ignored"}},
        // What a save writes reads back without a line.
        {kDefaultText, false, false, {}},
        {R"({"InvertXAxis": true, "InvertYAxis": false, "DeveloperTestKeys": true})", true, false, {}},
    };
    for (const Case& c : cases) {
        // A new record per case, so a switch set by one case cannot carry over into the next.
        Tarnex::Settings fresh(settings.GetFilePath());
        const std::string err = LoadFresh(fresh, c.json);
        EXPECT_EQ(fresh.GetInvertXAxis(), c.invertX) << c.json;
        EXPECT_EQ(fresh.GetInvertYAxis(), c.invertY) << c.json;
        // Counting newlines catches extra messages that the substring checks would miss. For a
        // case with no lines it is the check that the load stayed silent.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<long>(c.lines.size())) << c.json << "\n" << err;
        for (const std::string& line : c.lines) {
            EXPECT_THAT(err, HasSubstr(line)) << c.json;
            EXPECT_THAT(err, HasSubstr("Settings file \"" + fresh.GetFilePath())) << c.json;
        }
    }
}

// Values the settings menu could not set are refused or clamped, with a line.
TEST_F(SettingsFile, ValuesOutsideTheMenuRangesAreRefusedOrClamped) {
    // The getter is held as a member pointer, so one loop can check a different setting in each
    // row.
    struct Case {
        const char* json;
        float (Tarnex::Settings::*get)() const;
        float expected;
        const char* line;
    };
    using S = Tarnex::Settings;
    // A number outside the range moves to the nearer end: Gamma 0 becomes 1 and 1e30 becomes 3. A
    // value that is no number keeps the default, so "bright" leaves 2.2. 1e39 is above the largest
    // float, about 3.4e38, yet the message must show it as written, so the range is checked before
    // narrowing to float.
    const Case cases[] = {
        {R"({"Gamma": 0})", &S::GetGamma, 1.0f, "\"Gamma\" 0 lies outside 1 to 3; using 1"},
        {R"({"Gamma": -1.5})", &S::GetGamma, 1.0f, "\"Gamma\" -1.5 lies outside 1 to 3; using 1"},
        {R"({"Gamma": 1e30})", &S::GetGamma, 3.0f, "\"Gamma\" 1e+30 lies outside 1 to 3; using 3"},
        {R"({"Gamma": "bright"})", &S::GetGamma, 2.2f, "\"Gamma\" is not a number"},
        {R"({"Exposure": 1e39})", &S::GetExposure, 1.0f, "\"Exposure\" 1e+39 lies outside 0 to 1; using 1"},
        {R"({"Exposure": -1e30})", &S::GetExposure, 0.0f, "\"Exposure\" -1e+30 lies outside 0 to 1; using 0"},
        {R"({"AmbientLight": 1e30})", &S::GetAmbientLight, 1.0f, "\"AmbientLight\" 1e+30 lies outside 0 to 1"},
        {R"({"AmbientLight": -1e30})", &S::GetAmbientLight, 0.0f, "\"AmbientLight\" -1e+30 lies outside 0 to 1"},
        {R"({"MasterVolume": 1.5})", &S::GetMasterVolume, 1.0f, "\"MasterVolume\" 1.5 lies outside 0 to 1"},
        {R"({"SFXVolume": -0.5})", &S::GetSFXVolume, 0.0f, "\"SFXVolume\" -0.5 lies outside 0 to 1"},
        {R"({"BGMVolume": 7})", &S::GetBGMVolume, 1.0f, "\"BGMVolume\" 7 lies outside 0 to 1"},
        {R"({"NarrationVolume": null})", &S::GetNarrationVolume, 1.0f, "\"NarrationVolume\" is not a number"},
        {R"({"ThumbSensitivity": -1e300})", &S::GetThumbSensitivity, 0.0f, "\"ThumbSensitivity\" -1e+300 lies outside 0 to 1"},
        {R"({"ThumbSensitivity": 1e30})", &S::GetThumbSensitivity, 1.0f, "\"ThumbSensitivity\" 1e+30 lies outside 0 to 1"},
    };
    for (const Case& c : cases) {
        Tarnex::Settings fresh(settings.GetFilePath());
        const std::string err = LoadFresh(fresh, c.json);
        EXPECT_EQ((fresh.*c.get)(), c.expected) << c.json;
        EXPECT_THAT(err, HasSubstr(c.line)) << c.json;
        // One bad value gives one line, not a second one from a later step.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // What is kept is what a later save writes.
        ASSERT_TRUE(fresh.SaveToFile());
        // Loading the saved file into another record shows that the corrected value reached the
        // disk, not the bad one.
        Tarnex::Settings saved(settings.GetFilePath());
        saved.LoadFromFile();
        EXPECT_EQ((saved.*c.get)(), c.expected) << c.json;
    }

    // The setters keep the same limits as the load, so code that bypasses the file cannot store a
    // value outside them either.
    Tarnex::Settings s;
    // NaN compares false with both ends of a range, so comparing against the limits alone would
    // let it through. It has to be refused, which leaves the default 2.2.
    s.SetGamma(std::numeric_limits<float>::quiet_NaN());
    s.SetExposure(std::numeric_limits<float>::infinity());
    // Finite values are clamped as in the file: 2 becomes 1, the narration volume's -1 becomes 0,
    // and 5 becomes 1.
    s.SetBGMVolume(2.0f);
    s.SetNarrationVolume(-1.0f);
    s.SetThumbSensitivity(5.0f);
    EXPECT_EQ(s.GetGamma(), 2.2f);
    EXPECT_EQ(s.GetExposure(), 1.0f);
    EXPECT_EQ(s.GetThumbSensitivity(), 1.0f);
    EXPECT_EQ(s.GetBGMVolume(), 1.0f);
    EXPECT_EQ(s.GetNarrationVolume(), 0.0f);
}

TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileIntact) {
    ASSERT_TRUE(settings.SaveToFile());
    // The first save has to succeed so that there is an old file to protect.
    const std::string before = testsupport::ReadFile(file);
    // A folder where the temporary file would go makes the write fail.
    std::filesystem::create_directories(file.string() + ".tmp");
    // Makes the record differ from the file, which holds 1.0. Without this, a save that did
    // overwrite the file would leave the same text and go unnoticed.
    settings.SetMasterVolume(0.5f);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.SaveToFile());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("Settings were not saved"));
    EXPECT_EQ(testsupport::ReadFile(file), before);
}

TEST_F(SettingsFile, FolderThatCannotBeMadeIsReported) {
    // A plain file now has the name of the top folder, so no folder can be made below it. This
    // works because nothing in this test has created the folder before.
    dir.Write("Resources", "a file where the folder should be");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.SaveToFile());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("cannot create the folder"));
}

TEST_F(SettingsFile, DeveloperSwitchIsWrittenOnlyWhileOn) {
    settings.SetDeveloperTestKeys(true);
    ASSERT_TRUE(settings.SaveToFile());
    const std::string text = testsupport::ReadFile(file);
    // The switch comes last, after ThumbSensitivity, so the order of the ten usual keys does not
    // change when it is on.
    EXPECT_THAT(text, HasSubstr("\"ThumbSensitivity\": 0.5,\n    \"DeveloperTestKeys\": true\n}"));
    Tarnex::Settings back(settings.GetFilePath());
    back.LoadFromFile();
    EXPECT_TRUE(back.GetDeveloperTestKeys());
    back.SetDeveloperTestKeys(false);
    // Turning it off removes the key altogether; it is not written as false. The text is then the
    // default text again.
    EXPECT_EQ(back.ToJsonText(), kDefaultText);
}

// The settings are saved in the frame step when an active entity with the
// settings-button tag has its button pressed.
TEST_F(SettingsFile, SavedOnlyByAPressedActiveSettingsButton) {
    ecs::World world;
    world.Init();
    world.componentMgr->RegisterComponent<ButtonComponent>();
    world.componentMgr->RegisterComponent<SettingsButtonTag>();
    // Two archetypes, so that a pressed button with the tag and one without it can be told apart.
    ecs::Archetype* tagged = world.archetypeMgr->GetOrCreateArchetype<ButtonComponent, SettingsButtonTag>();
    ecs::Archetype* plain = world.archetypeMgr->GetOrCreateArchetype<ButtonComponent>();
    const ecs::EntityId saver = tagged->CreateEntity()->id;
    const ecs::EntityId gone = tagged->CreateEntity()->id;
    const ecs::EntityId other = plain->CreateEntity()->id;

    world.GetComponent<ButtonComponent>(other)->SetState(ButtonComponent::kPressed);
    world.GetComponent<ButtonComponent>(gone)->SetState(ButtonComponent::kPressed);
    world.DestroyEntity(gone); // active flag cleared, row still there until the flush
    // Each entity misses one condition: saver is tagged but not pressed, gone is tagged and
    // pressed but no longer active, and other is pressed but has no tag. The missing file shows
    // that none of them caused a save.
    SaveSettingsOnButtonPress(settings, world);
    EXPECT_FALSE(std::filesystem::exists(file)) << "no active, pressed settings button";

    // Hovering alone sets a state that is not zero, so testing for any state at all would save
    // here by mistake.
    world.GetComponent<ButtonComponent>(saver)->SetState(ButtonComponent::kHovered);
    SaveSettingsOnButtonPress(settings, world);
    EXPECT_FALSE(std::filesystem::exists(file));

    // The states are combined as bits. The pressed bit has to be tested by itself, since comparing
    // the whole state with kPressed would fail while the pointer is over the button.
    world.GetComponent<ButtonComponent>(saver)->SetState(ButtonComponent::kHovered | ButtonComponent::kPressed);
    // Changed just before the press, so the file shows that the record's current values were
    // written.
    settings.SetMasterVolume(0.25f);
    SaveSettingsOnButtonPress(settings, world);
    EXPECT_THAT(testsupport::ReadFile(file), HasSubstr("\"MasterVolume\": 0.25,"));
}

TEST(SettingComponents, DefaultsAndWriteReadEquality) {
    // The component uses its own key names, such as "gamma" and "SFX", which differ from "Gamma"
    // and "SFXVolume" in the settings file. The two formats cannot be exchanged.
    EXPECT_EQ(gameplay_test::Write(SettingComponent{}), R"({
    "Component Name": "SettingComponent",
    "GUID": 5035509697154683256,
    "AmbientLight": 0.0,
    "gamma": 2.200000047683716,
    "bloom": 1.0,
    "SFX": 1.0,
    "BGM": 1.0,
    "Master": 1.0
})");
    // Six different values, none of them a default, so that swapped or dropped fields can be told
    // apart.
    SettingComponent s{0.1f, 1.8f, 0.5f, 0.2f, 0.3f, 0.4f};
    gameplay_test::ExpectWriteReadEqual(s);
    GammaComponent g;
    EXPECT_EQ(g.gamma, 2.2f);
    g.gamma = 1.25f;
    gameplay_test::ExpectWriteReadEqual(g);
    // The registered name is "Gamma", not the C++ type name, so a lookup by name has to use the
    // short form.
    EXPECT_EQ(rttr::type::get<GammaComponent>().get_name(), "Gamma");
}

} // namespace

namespace {

// The input poll takes inversion and sensitivity from the settings record
// in every focused frame.
TEST(InputSettingsSource, TheInputPollReadsTheRecordEachFrame) {
    // Declared before the input system, which goes on reading it through the settings source, so
    // the record is destroyed after its reader. The same holds for the devices, which are passed
    // by pointer.
    Tarnex::Settings settings;
    settings.SetInvertYAxis(true);
    settings.SetThumbSensitivity(0.25f);
    input_test::FakeInputDevices devices;
    devices.pads[0] = platform::GamepadState{};
    // 32767 is the largest value of a signed 16-bit axis, so both axes are pushed to their
    // positive end.
    devices.pads[0]->thumbRY = 32767;
    devices.pads[0]->thumbRX = 32767;
    Event::EventBus bus;
    Tarnex::InputSystem input;
    input.SetDevices(&devices);
    input.SetSettingsSource(Tarnex::InputSettingsSourceOf(settings));
    input.Init(bus);
    // Captures whatever the first poll prints and drops it, to keep it out of the test output.
    testing::internal::CaptureStdout();
    input.Update();
    testing::internal::GetCapturedStdout();
    // The product is almost exactly 1, so the expected values are in effect the sensitivity with a
    // sign: 0.25 in the first poll and 1 in the second.
    const float full = 0.95f * 1.0526316f;
    // With InvertYAxis on, a positive raw Y gives a positive result. The vertical axis is
    // therefore negated when the switch is off, unlike the horizontal one.
    EXPECT_NEAR(input.rightStick.y, 0.25f * full, 1e-6f);
    EXPECT_NEAR(input.rightStick.x, 0.25f * full, 1e-6f);

    // Only the record changes here; the source is not set again. The second poll can see the new
    // values only if the source refers to the record and holds no copy.
    settings.SetInvertXAxis(true);
    settings.SetInvertYAxis(false);
    settings.SetThumbSensitivity(1.0f);
    input.RollOver();
    input.Update();
    // Both results are negative for opposite reasons: Y because its inversion is now off, X
    // because its inversion is now on.
    EXPECT_NEAR(input.rightStick.y, -full, 1e-6f);
    EXPECT_NEAR(input.rightStick.x, -full, 1e-6f);
}

} // namespace
