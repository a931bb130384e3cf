// The resource manager over a record fixture of its own: start-up of the
// record database, get-or-load, lookups, duplicate ids, the reference seam and
// the teardown order. The kinds used here need no OpenGL context.
#include "ResourceTestSupport.h"
#include "components/ResourceReference.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using restest::CapturedOutput;
using testing::HasSubstr;

namespace {

// Exercises ResourceMgr with resource types that work without OpenGL. Two tests start the record
// database in empty or damaged folders; the others use a fixture with three records and a manager
// that is already initialised. They load and look up by source path, compiled path and id, then
// compare the results with printed text and reference counts. Paths are relative, so the working
// directory is entered before the manager starts and left after it is destroyed. The later tests
// take the manager or the audio system down early to check the order of release.
constexpr const char* kBeepId = "0000abcd-0001-0002-0304-050607080910";
constexpr const char* kMetalId = "00000001-0000-0000-0000-000000000002";
constexpr const char* kTextId = "00000001-0000-0000-0000-000000000003";

// Builds the path form the records use; `ext` brings its own dot. Compiled("Fonts", "7", ".font")
// gives "CompiledResources/Fonts/7.font".
std::string Compiled(const std::string& folder, const std::string& id, const std::string& ext) {
    return "CompiledResources/" + folder + "/" + id + ext;
}

TEST(ResourceDatabaseTest, MissingRecordFileIsCreatedEmptyWithTheProgressLines) {
    testsupport::TempDir dir;
    restest::ScopedWorkingDirectory cwd(dir.Path());
    // Declared after the working directory, so it is destroyed while that directory is still
    // current.
    ResourceMgr mgr;
    CapturedOutput output;
    mgr.InitResourceDatabase();
    const auto [out, err] = output.Take();
    EXPECT_EQ(out, "Init Resource Database.\n"
                   "...Processing CompiledResources/CompiledResourceRecords.json .\n"
                   "...Completed Processing CompiledResources/CompiledResourceRecords.json .\n");
    EXPECT_EQ(err, "");
    // The new file holds an empty JSON array, which is the form the next start expects, so it will
    // not be reported as damaged.
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "CompiledResources/CompiledResourceRecords.json"), "[]");
    EXPECT_TRUE(mgr.GetRecords().empty());
}

TEST(ResourceDatabaseTest, UnreadableRecordFileLeavesTheDatabaseEmpty) {
    // Each text is paired with a part of the error it must cause: two objects where an array is
    // needed, an array with an entry of the wrong shape, and two texts that do not parse, one of
    // them empty.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"ResourceFileData\": {}}", "are not a JSON array; no compiled resource is known\n"},
        {"{}", "are not a JSON array; no compiled resource is known\n"},
        {"[{\"x\":1}]", "\": 1 of 1 entries are not {\"ResourceFileData\""},
        {"not json", "JSON parse error"},
        {"", "JSON parse error"},
    };
    // Every case gets its own folder and manager, so neither a file nor records can carry over
    // from the case before.
    for (const auto& [text, line] : cases) {
        testsupport::TempDir dir;
        dir.Write("CompiledResources/CompiledResourceRecords.json", text);
        restest::ScopedWorkingDirectory cwd(dir.Path());
        ResourceMgr mgr;
        CapturedOutput output;
        mgr.InitResourceDatabase();
        const auto [out, err] = output.Take();
        // A damaged file does not end start-up early: the closing progress line is still printed
        // and the manager stays usable, just without records.
        EXPECT_THAT(out, HasSubstr("...Completed Processing")) << text;
        EXPECT_THAT(err, HasSubstr(line)) << text;
        // Counts line ends, so a second message for the same file would fail even if the expected
        // text is present.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
        EXPECT_TRUE(mgr.GetRecords().empty()) << text;
        EXPECT_EQ(testsupport::ReadFile(dir.Path() / "CompiledResources/CompiledResourceRecords.json"), text)
            << "an existing file is never rewritten";
    }
}

// A content tree with three records: a sound, a material and a font, and the
// compiled files they name.
class ResourceMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        beep = Compiled("Sounds", kBeepId, ".wav");
        metal = Compiled("Materials", kMetalId, ".material");
        text = Compiled("Fonts", kTextId, ".font");
        restest::WriteSoundFile(dir, beep);
        dir.Write(metal, "{}");
        dir.Write(text, "{}");
        // The source file exists but is empty. A test that gets a real sound from this source path
        // therefore shows that the compiled file was read.
        dir.Write("Resources/Sounds/Beep.wav", "");
        // The material record is written with backslashes and the others with slashes, so lookups
        // have to treat both alike in the records as well as in the request.
        dir.Write("CompiledResources/CompiledResourceRecords.json",
                  restest::RecordFileText({{"Resources/Sounds/Beep.wav", beep},
                                           {"Resources\\Materials\\Metal.material", metal},
                                           {"Resources/Fonts/Text.font", text}}));
        // Has to come before the manager starts, because the record file and the compiled files
        // are named relative to this folder.
        cwd.emplace(dir.Path());
        CapturedOutput quiet;
        mgr.emplace();
        mgr->InitResourceDatabase();
    }
    // The manager goes before the working directory and the audio system, since unloading a sound
    // needs its system. Tests may have destroyed the manager already; resetting an empty optional
    // does nothing.
    void TearDown() override {
        CapturedOutput quiet;
        mgr.reset();
        cwd.reset();
    }

    testsupport::TempDir dir;
    std::optional<restest::ScopedWorkingDirectory> cwd;
    restest::ScopedAudioSystem audioSystem;
    // Optional so that a test can destroy the manager in its middle and look at what happens
    // afterwards.
    std::optional<ResourceMgr> mgr;
    std::string beep, metal, text;
};

TEST_F(ResourceMgrTest, LoadingOneSourcePathTwiceGivesOneResourceWithCountTwo) {
    CapturedOutput output;
    const std::optional<QEL::_GUID> first = mgr->LoadResource<SoundResource>("Resources/Sounds/Beep.wav");
    // The second call finds the entry made by the first, so it raises the count and returns the
    // same id.
    const std::optional<QEL::_GUID> second = mgr->LoadResource<SoundResource>("Resources/Sounds/Beep.wav");
    const auto [out, err] = output.Take();

    ASSERT_TRUE(first.has_value());
    // The bare id text gives the same id as the full compiled path: folder and extension play no
    // part in it.
    EXPECT_EQ(*first, GuidFromPath(kBeepId));
    EXPECT_EQ(second, first);
    // The line is printed for every successful request, not just the first, and shows the count
    // after that request.
    EXPECT_EQ(out, "Resource: " + beep + " is loaded.\n RefCount: 1\n"
                   "Resource: " + beep + " is loaded.\n RefCount: 2\n");
    EXPECT_EQ(err, "");
    ASSERT_EQ(mgr->GetResources<SoundResource>().size(), 1u);
    const SoundResource* sound = mgr->FindResource<SoundResource>(first);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->_ref_count, 2u);
    EXPECT_EQ(sound->CompiledFilePath, beep);
    EXPECT_NE(sound->GetSound(), nullptr);
    // Looking up by source path resolves through the records as loading does, but leaves the count
    // alone.
    EXPECT_EQ(mgr->FindResourceByPath<SoundResource>("Resources/Sounds/Beep.wav"), sound);
}

TEST_F(ResourceMgrTest, EverySpellingOfTheSamePathFindsTheSameResource) {
    CapturedOutput output;
    const auto id = mgr->LoadResource<SoundResource>("Resources/Sounds/Beep.wav");
    EXPECT_EQ(mgr->LoadResource<SoundResource>("Resources\\Sounds\\Beep.wav"), id);
    EXPECT_EQ(mgr->LoadResource<SoundResource>(beep), id) << "the compiled path it resolves to";
    EXPECT_EQ(mgr->LoadResource<Material_Instance>("Resources/Materials/Metal.material"), GuidFromPath(kMetalId))
        << "a record written with backslashes is found with slashes";
    output.Take();
    // Three sound requests went in: with slashes, with backslashes and by compiled path. The
    // material is another type and does not add to this count.
    EXPECT_EQ(mgr->FindResource<SoundResource>(id)->_ref_count, 3u);
    EXPECT_EQ(mgr->GetResources<SoundResource>().size(), 1u);
}

TEST_F(ResourceMgrTest, PathsThatResolveToNothingLoadNothingAndPrintNothing) {
    CapturedOutput output;
    // An empty path, two spellings that differ in case, a name without a record and a path without
    // its first folder. The manager prints nothing for any of them, so a caller that wants a
    // message has to check the result.
    for (const char* path : {"", "resources/sounds/beep.wav", "Resources/Sounds/BEEP.wav", "Resources/Sounds/None.wav",
                             "Sounds/Beep.wav"}) {
        EXPECT_EQ(mgr->LoadResource<SoundResource>(path), std::nullopt) << path;
        EXPECT_EQ(mgr->FindResourceByPath<SoundResource>(path), nullptr) << path;
    }
    const auto [out, err] = output.Take();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(mgr->GetResources<SoundResource>().empty());
    EXPECT_EQ(mgr->FindResource<SoundResource>(std::nullopt), nullptr);
    // The id is in the records, but looking up by id searches loaded resources and does not start
    // a load.
    EXPECT_EQ(mgr->FindResource<SoundResource>(GuidFromPath(kBeepId)), nullptr) << "not loaded";
}

TEST_F(ResourceMgrTest, CompiledPathsAreUsedAsTheyStand) {
    EXPECT_EQ(mgr->ResolveCompiledPath("CompiledResources/Nowhere/x.wav"), "CompiledResources/Nowhere/x.wav")
        << "no record and no file needed";
    // The path is used without a record, yet its backslashes still turn into slashes, so one file
    // cannot appear under two spellings.
    EXPECT_EQ(mgr->ResolveCompiledPath("CompiledResources\\Nowhere\\x.wav"), "CompiledResources/Nowhere/x.wav");
    EXPECT_EQ(mgr->ResolveCompiledPath("Resources/Sounds/Beep.wav"), beep);
    // Without the exact folder name this counts as a source path, and no record has it.
    EXPECT_EQ(mgr->ResolveCompiledPath("compiledresources/x.wav"), std::nullopt) << "the folder name matches case";
    EXPECT_EQ(mgr->FindCompiledPath("Resources\\Fonts\\Text.font"), text);

    // A compiled file that does not open still gets an entry: its type reports it.
    CapturedOutput output;
    // The path starts with the compiled folder, so it is accepted without a record and its id is
    // read from "12-34" in the file name.
    const auto id = mgr->LoadResource<SoundResource>("CompiledResources/Sounds/12-34.wav");
    const auto [out, err] = output.Take();
    EXPECT_EQ(id, GuidFromPath("12-34"));
    EXPECT_EQ(out, "Sound file \"CompiledResources/Sounds/12-34.wav\": File not found.\n")
        << "named, and not then reported as loaded";
    // The entry stays although the file was missing, so a valid id does not promise a usable
    // sound: GetSound has to be checked.
    ASSERT_NE(mgr->FindResource<SoundResource>(id), nullptr);
    EXPECT_EQ(mgr->FindResource<SoundResource>(id)->GetSound(), nullptr);
}

TEST_F(ResourceMgrTest, RecordsMapIdsAndCompiledPathsBack) {
    EXPECT_EQ(mgr->GetCompiledPathFromGuid(GuidFromPath(kMetalId)), metal);
    // An id without a record gives no value, not an empty path.
    EXPECT_EQ(mgr->GetCompiledPathFromGuid(GuidFromPath("ffff")), std::nullopt);
    // The record was written with backslashes, but the source path comes back with slashes, so
    // callers can compare it in one form.
    EXPECT_EQ(mgr->FindSourcePath(metal), "Resources/Materials/Metal.material");
    EXPECT_EQ(mgr->FindSourcePath(beep), "Resources/Sounds/Beep.wav");
    EXPECT_EQ(mgr->FindSourcePath("CompiledResources/Sounds/other.wav"), std::nullopt);
}

TEST_F(ResourceMgrTest, CompiledDdsIsLoadedFromThePngBesideIt) {
    CapturedOutput output;
    // The extension rule works on the path and not on the resource type, so a material can show it
    // without OpenGL. The two ids differ, or the second load would clash with the first.
    const auto lower = mgr->LoadResource<Material_Instance>("CompiledResources/Textures/00000010-0-0-0000-000000000000.dds");
    const auto upper = mgr->LoadResource<Material_Instance>("CompiledResources/Textures/00000020-0-0-0000-000000000000.DDS");
    output.Take();
    ASSERT_NE(mgr->FindResource<Material_Instance>(lower), nullptr);
    EXPECT_EQ(mgr->FindResource<Material_Instance>(lower)->CompiledFilePath,
              "CompiledResources/Textures/00000010-0-0-0000-000000000000.png");
    EXPECT_EQ(mgr->FindResource<Material_Instance>(upper)->CompiledFilePath,
              "CompiledResources/Textures/00000020-0-0-0000-000000000000.DDS")
        << "the rule is case-sensitive";
    // After loading a .dds path, the resource is reached by the returned id or by the .png path,
    // not by the path that was asked for.
    EXPECT_EQ(mgr->FindResourceByPath<Material_Instance>("CompiledResources/Textures/00000010-0-0-0000-000000000000.dds"),
              nullptr)
        << "lookup by path does not apply the rule";
    EXPECT_NE(mgr->FindResourceByPath<Material_Instance>("CompiledResources/Textures/00000010-0-0-0000-000000000000.png"),
              nullptr);
}

TEST_F(ResourceMgrTest, SecondFileWithTheSameIdIsNotLoadedAndBothAreNamed) {
    CapturedOutput output;
    const auto first = mgr->LoadResource<Material_Instance>("CompiledResources/Materials/Steel.material");
    const auto [firstOut, firstErr] = output.Take();
    // "Steel" cannot be read as an id, so the null id becomes its key. "Wood" gives the null id
    // too, which is how the two files clash below.
    EXPECT_EQ(first, QEL::_GUID{}) << "a name that is not id text gives the null id";

    // Tried twice because a refusal must leave no trace: the second attempt has to give the same
    // result and the same message as the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CapturedOutput again;
        const auto second = mgr->LoadResource<Material_Instance>("CompiledResources/Materials/Wood.material");
        const auto [out, err] = again.Take();
        // The caller gets the id of the material that was there first, so using it leads to Steel
        // and not to Wood. The error line is the only sign of this.
        EXPECT_EQ(second, first);
        EXPECT_EQ(out, "");
        EXPECT_THAT(err, HasSubstr("CompiledResources/Materials/Wood.material"));
        EXPECT_THAT(err, HasSubstr("CompiledResources/Materials/Steel.material"));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    ASSERT_EQ(mgr->GetResources<Material_Instance>().size(), 1u);
    const Material_Instance* kept = mgr->FindResource<Material_Instance>(first);
    EXPECT_EQ(kept->CompiledFilePath, "CompiledResources/Materials/Steel.material");
    // Refused loads take no reference. Counting them would leave Steel at 3 instead of 1.
    EXPECT_EQ(kept->_ref_count, 1u);
}

TEST_F(ResourceMgrTest, TeardownUnloadsEachResourceOnceSoundsFirstFontsLast) {
    CapturedOutput loading;
    // The font is loaded first and the sound last, while unloading has to run from sound to font,
    // so the teardown cannot simply follow the order of loading.
    mgr->LoadResource<FontResource>("Resources/Fonts/Text.font");
    mgr->LoadResource<Material_Instance>("Resources/Materials/Metal.material");
    mgr->LoadResource<SoundResource>("Resources/Sounds/Beep.wav");
    mgr->LoadResource<SoundResource>("Resources/Sounds/Beep.wav");
    loading.Take();
    // Two requests for the same path share one sound in the audio system.
    ASSERT_EQ(audioSystem.SoundCount(), 1);

    CapturedOutput output;
    // Unloads whatever is left without regard to the count: the sound stands at 2 here, yet its
    // unload line appears once.
    mgr->Clear();
    const auto [out, err] = output.Take();
    EXPECT_EQ(out, "Unloading Resource: " + beep + "\nUnloading Resource: " + metal + "\nUnloading Resource: " + text +
                       "\n");
    EXPECT_EQ(err, "SoundResource unloading\nSoundResource unloaded successfully\n");
    EXPECT_EQ(audioSystem.SoundCount(), 0) << "the sound is released while its system exists";
    EXPECT_TRUE(mgr->GetRecords().empty());
    // The records are gone as well, so a source path that worked before no longer resolves.
    EXPECT_EQ(mgr->LoadResource<SoundResource>("Resources/Sounds/Beep.wav"), std::nullopt);

    CapturedOutput destruction;
    // The destructor has to accept a manager that is already cleared, without unloading or
    // printing anything again.
    mgr.reset();
    EXPECT_EQ(destruction.Take(), std::make_pair(std::string(), std::string())) << "nothing left for the exit";
}

TEST_F(ResourceMgrTest, SoundOutlivingItsSystemIsNotTouched) {
    CapturedOutput output;
    mgr->LoadResource<SoundResource>("Resources/Sounds/Beep.wav");
    // Ends the audio system while the manager still holds a sound, the reverse of the usual order.
    audioSystem.Release();
    mgr->Clear(); // under AddressSanitizer a release through the dead system would show here
    const auto [out, err] = output.Take();
    // The messages match a normal unload, so they do not tell whether a sound was really released.
    EXPECT_EQ(err, "SoundResource unloading\nSoundResource unloaded successfully\n");
}

TEST_F(ResourceMgrTest, ComponentsTakeAndGiveBackReferencesThroughTheSeam) {
    // Has to run before the first reference is taken, since components reach the manager through
    // this seam and not directly.
    mgr->InstallReferenceSeam();
    CapturedOutput output;
    {
        components::ResourceReference byPath;
        // Nothing is loaded yet, so taking a reference by path loads the material and holds the
        // first count.
        byPath.AcquireByPath(components::ResourceKind::Material, "Resources/Materials/Metal.material");
        ASSERT_TRUE(byPath.IsHeld());
        const Material_Instance* metalResource = mgr->FindResource<Material_Instance>(byPath.Id());
        ASSERT_NE(metalResource, nullptr);
        components::ResourceReference byId;
        // Taking one by id adds to the resource already loaded: the count goes from 1 to 2, and
        // Reset brings it back to 1.
        byId.AcquireById(components::ResourceKind::Material, byPath.Id());
        EXPECT_TRUE(byId.IsHeld());
        EXPECT_EQ(metalResource->_ref_count, 2u);
        byId.Reset();
        EXPECT_EQ(metalResource->_ref_count, 1u);

        components::ResourceReference missing;
        // The kind is part of the lookup. The id belongs to a loaded material, so asking for a
        // sound with it finds nothing and the reference stays empty.
        missing.AcquireById(components::ResourceKind::Sound, byPath.Id());
        EXPECT_FALSE(missing.IsHeld()) << "no sound has that id";
    }
    output.Take();

    // Once the manager is gone, components take no references at all.
    {
        CapturedOutput quiet;
        // Destroying the manager must also take it out of the seam, or the reference below would
        // call into an object that no longer exists.
        mgr.reset();
    }
    components::ResourceReference late;
    // The same path was held above, so the missing manager is the reason it fails now. The call
    // has to return quietly and leave the reference empty.
    late.AcquireByPath(components::ResourceKind::Material, "Resources/Materials/Metal.material");
    EXPECT_FALSE(late.IsHeld());
}

} // namespace
