/*
 * Exercises the loading of prefab files into template entities, working on real files in a
 * temporary folder and on a world that records its EntityCreated events. A template is found by
 * the hash of its file name: loading enters it in templatesByKey, later lookups go through that
 * map, and the tests read the map, the archetypes and the free-id chain directly. The tests run
 * from the hash, through whole folders and single files, to the preload pass that hands raw JSON
 * elements to a callback. What the loader prints is part of the expected behaviour, so stderr is
 * captured around most loads and its lines are checked or dropped.
 */
#include "components/prefab/PrefabFiles.h"

#include "components/prefab/FileTestWorld.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/PrefabMgr.h"
#include "platform/Path.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using filetest::FileWorld;
using filetest::Json;
using filetest::PrefabText;
namespace fs = std::filesystem;

// The size test comes first because the sizes are unsigned: a tail longer than the text would wrap
// the start position, and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(HashPrefabFileName, HashesTheFileNameAloneAsSignedBytes) {
    // The worked values, then the same name behind either separator and a
    // drive; a byte from 128 up counts negative.
    const std::uint64_t abc = 15094940051038351965ull;
    // The hash starts from this value and takes h * 31 + byte for each byte, modulo 2^64. For
    // "abc" that is ((empty * 31 + 97) * 31 + 98) * 31 + 99, which wraps round to the number
    // above. An empty name therefore gives the start value itself.
    const std::uint64_t empty = 1125899906842597ull;
    const std::uint64_t highByte = empty * 31u - 61u; // "\xC3" is -61
    struct Case {
        const char* path;
        std::uint64_t key;
    } cases[] = {
        {"abc", abc},
        {"", empty},
        {"Resources\\Prefabs\\abc", abc},
        {"Resources/Prefabs/sub\\abc", abc},
        {"C:abc", abc},
        {"Resources/Prefabs/", empty},
        {"\xC3", highByte},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashPrefabFileName(c.path), c.key) << c.path;
    // Case is not folded, so a name that differs in the case of its extension has a key of its
    // own.
    EXPECT_NE(HashPrefabFileName("door.prefab"), HashPrefabFileName("door.PREFAB"));
}

// A prefab folder with nested folders, two files of one name, an upper-case
// extension, a malformed file and a template that forgets its marker types.
class PrefabFolderTest : public testing::Test {
protected:
    // The template ids start at 2100 because a template takes a global id, from 2048 up to 2559.
    // PrefabText puts position (1, 2, 3) and a timer step of 0.5 into the files it makes.
    void SetUp() override {
        dir.Write("Prefabs/a/door.prefab", PrefabText("Door", 2100, "first door"));
        dir.Write("Prefabs/b/door.prefab", PrefabText("Door", 2101, "second door"));
        dir.Write("Prefabs/b/deeper/lamp.PREFAB", PrefabText("Lamp", 2102, "lamp"));
        // The text stops in the middle of an object, so this file fails in the parser and not in
        // the checks that follow it.
        dir.Write("Prefabs/bad.prefab", "[{\"EntityID\": 2103,");
        // The first element lists neither Prefab nor GlobalTag and has no archetype name. The
        // second has a free id, 2105, which must stay free because one file makes one template.
        dir.Write("Prefabs/cube.prefab", Json(R"([{"EntityID": 2104, "ComponentGUIDS": [$NAME],
            "ComponentsData": [{"GUID": $NAME, "Entity Name": "cube"}]}, {"EntityID": 2105}])"));
        dir.Write("Prefabs/notes.txt", "not a prefab");
        folder = (dir.Path() / "Prefabs").string();
    }

    // Uses find and not the index operator, which would enter a missing key and so change the map
    // under test. Gives kNoEntity when no template has the name.
    ecs::EntityId Template(const char* name) const {
        auto it = world.prefabMgr->templatesByKey.find(HashPrefabFileName(name));
        return it == world.prefabMgr->templatesByKey.end() ? ecs::kNoEntity : it->second;
    }

    testsupport::TempDir dir;
    std::string folder;
    FileWorld world;
};

TEST_F(PrefabFolderTest, LoadsEveryPrefabFileInSortedOrderIntoTemplates) {
    // gtest holds one stderr capture at a time, so a capture has to be closed by GetCapturedStderr
    // before the next one starts.
    testing::internal::CaptureStderr();
    LoadPrefabFolder(*world.prefabMgr, folder);
    const std::string err = testing::internal::GetCapturedStderr();

    // a/door, b/door and cube become templates; the upper-case extension and
    // the malformed file do not.
    EXPECT_EQ(world.created, (std::vector<ecs::EntityId>{2100, 2101, 2104}));
    // A template gets its entry in instances when it is made, before it has an instance. The count
    // is three although two of the templates share one key.
    EXPECT_EQ(world.prefabMgr->instances.size(), 3u);
    EXPECT_EQ(Template("door.prefab"), 2100u); // the first in sorted order keeps the name
    EXPECT_EQ(Template("cube.prefab"), 2104u);
    EXPECT_EQ(Template("lamp.PREFAB"), ecs::kNoEntity);
    // The clash of the two door files is reported, yet b/door still becomes template 2101; it just
    // cannot be found by name.
    EXPECT_NE(err.find("share one name"), std::string::npos) << err;
    EXPECT_NE(err.find("bad.prefab"), std::string::npos) << err;

    // Both doors share one archetype named after the first; the cube, whose
    // file lists neither Prefab nor GlobalTag, still gets both.
    ecs::Archetype* doors = world.ArchetypeOf(2100);
    // Equal type sets share an archetype, so the second door joins the one that the first door's
    // file created.
    EXPECT_EQ(doors, world.ArchetypeOf(2101));
    EXPECT_EQ(doors->name, "PREFAB_Door");
    EXPECT_EQ(doors->entities, (std::vector<ecs::EntityId>{2100, 2101}));
    ecs::Archetype* cube = world.ArchetypeOf(2104);
    // Without an "Archetype Name" in the file the name is the bare prefix.
    EXPECT_EQ(cube->name, "PREFAB_");
    // The inner brackets keep the commas of the template arguments from being read as separate
    // macro arguments.
    EXPECT_TRUE((cube->HasComponents<Prefab, GlobalTag, Name>()));
    ecs::QueryFilter byName;
    byName.required.Set(ecs::RecordOf<Name>().index);
    // Both template archetypes hold Name, yet a plain query for Name finds nothing. Code that
    // iterates over entities thus does not meet the templates.
    EXPECT_TRUE(world.archetypeMgr->Query(byName).empty());

    // Values, key and path; the path is relative to the working directory.
    EXPECT_EQ(world.Get<Name>(2100)->EntityName, "first door");
    EXPECT_EQ(world.Get<TransformComponent>(2100)->Position, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(world.Get<TimerComponent>(2100)->FixedDT, 0.5f);
    const Prefab* prefab = world.Get<Prefab>(2101);
    // The component holds the hash of its own file name even for the second door, whose key leads
    // to 2100 in the map.
    EXPECT_EQ(prefab->key, HashPrefabFileName("door.prefab"));
    EXPECT_TRUE(EndsWith(prefab->path.generic_string(), "Prefabs/b/door.prefab")) << prefab->path;
    EXPECT_TRUE(fs::path(prefab->path).is_relative());

    // The global list ascends and skips the templates.
    EXPECT_EQ(world.entityMgr->globalFreeHead, 2048u);
    // 2100 and 2101 are taken, so 2099 links to 2102. In the same way 2103 links past the cube's
    // 2104 to 2105.
    EXPECT_EQ(world.entityMgr->entities[2099].nextFree, 2102u);
    EXPECT_EQ(world.entityMgr->entities[2102].nextFree, 2103u);
    EXPECT_EQ(world.entityMgr->entities[2103].nextFree, 2105u);
}

// A file reached through a symbolic link is known, keyed and reported by the
// link's name, the one that names it, not by its target's, and once.
TEST(PrefabFolder, APrefabReachedThroughALinkGoesByTheLinksName) {
    testsupport::TempDir dir;
    dir.Write("Stash/hidden.prefab", PrefabText("Door", 2100, "door"));
    dir.Write("Stash/broken.prefab", "[{");
    // The Write calls above put files into Stash only, and create_symlink does not make the folder
    // for the link.
    fs::create_directories(dir.Path() / "Prefabs");
    fs::create_symlink(dir.Path() / "Stash/hidden.prefab", dir.Path() / "Prefabs/door.prefab");
    fs::create_symlink(dir.Path() / "Stash/broken.prefab", dir.Path() / "Prefabs/gate.prefab");
    FileWorld world;
    testing::internal::CaptureStderr();
    LoadPrefabFolder(*world.prefabMgr, (dir.Path() / "Prefabs").string());
    // Start-up's preload pass reads the files again, and says nothing again.
    ForEachPrefabFolderElement((dir.Path() / "Prefabs").string(), [](const rapidjson::Value&) {});
    const std::string err = testing::internal::GetCapturedStderr();

    // Checked with ASSERT before it is dereferenced below, since the end iterator must not be
    // read.
    const auto door = world.prefabMgr->templatesByKey.find(HashPrefabFileName("door.prefab"));
    ASSERT_NE(door, world.prefabMgr->templatesByKey.end());
    EXPECT_TRUE(EndsWith(world.Get<Prefab>(door->second)->path.generic_string(), "Prefabs/door.prefab"));
    EXPECT_EQ(world.prefabMgr->templatesByKey.count(HashPrefabFileName("hidden.prefab")), 0u);
    EXPECT_NE(err.find("Prefabs/gate.prefab"), std::string::npos) << err;
    EXPECT_EQ(err.find("Stash"), std::string::npos) << err;
    // One newline over both passes: the broken file is reported by the load, and the preload pass
    // stays silent about it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(PrefabFolderTest, GetOrLoadReadsOnlyWhatNoTemplateNamesYet) {
    testing::internal::CaptureStderr();
    LoadPrefabFolder(*world.prefabMgr, folder);
    testing::internal::GetCapturedStderr();
    // Forgets the events of the folder load, so that what is recorded below comes from
    // GetOrLoadPrefab alone.
    world.created.clear();
    // Either door path gives the template entered first.
    EXPECT_EQ(GetOrLoadPrefab(*world.prefabMgr, (dir.Path() / "Prefabs/b/door.prefab").string()), 2100u);
    // The upper-case extension loads on demand, once.
    const std::string lamp = (dir.Path() / "Prefabs/b/deeper/lamp.PREFAB").string();
    EXPECT_EQ(GetOrLoadPrefab(*world.prefabMgr, lamp), 2102u);
    // With the file gone the next call can succeed only from the template map, which shows that
    // the file is not read again.
    fs::remove(lamp);
    EXPECT_EQ(GetOrLoadPrefab(*world.prefabMgr, lamp), 2102u);
    EXPECT_EQ(world.created, (std::vector<ecs::EntityId>{2102}));
    // 2100, 2101 and now 2102 are taken, so the chain goes from 2099 to 2103: a load on demand
    // also takes its id out of the free list.
    EXPECT_EQ(world.entityMgr->entities[2099].nextFree, 2103u);
}

TEST_F(PrefabFolderTest, AFailedLoadIsReadAgainNextTime) {
    const std::string bad = (dir.Path() / "Prefabs/bad.prefab").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetOrLoadPrefab(*world.prefabMgr, bad), ecs::kNoEntity);
    testing::internal::GetCapturedStderr();
    // Repairs the file under the same path. The earlier failure must not be remembered under the
    // key, or this second call would give kNoEntity again.
    dir.Write("Prefabs/bad.prefab", PrefabText("Fixed", 2103, "fixed"));
    EXPECT_EQ(GetOrLoadPrefab(*world.prefabMgr, bad), 2103u);
    EXPECT_EQ(world.ArchetypeOf(2103)->name, "PREFAB_Fixed");
}

TEST_F(PrefabFolderTest, FolderErrorsArePrintedAndTheWalkGoesOn) {
    dir.Write("Prefabs/c/last.prefab", PrefabText("Last", 2110, "last"));
    std::vector<std::string> seen;
    testing::internal::CaptureStderr();
    // Folder b vanishes while the walk is in a: its listing fails, c is still walked.
    WalkPrefabFolder(folder, [&](const std::string& path, bool isFolder) {
        seen.push_back(fs::path(path).filename().string() + (isFolder ? "/" : ""));
        // Matches the door in a and not the one in b, so the folder is removed after the walk has
        // listed the root but before it enters b.
        if (EndsWith(path, "a/door.prefab"))
            fs::remove_all(dir.Path() / "Prefabs/b");
    });
    const std::string err = testing::internal::GetCapturedStderr();
    // A folder is handed over before its contents, and names are sorted within one folder: a, b,
    // bad.prefab, c, cube.prefab, notes.txt. b still appears because its parent was already
    // listed, but nothing from inside it does. The walk passes on notes.txt too, so choosing by
    // extension is left to the caller.
    EXPECT_EQ(seen, (std::vector<std::string>{"a/", "door.prefab", "b/", "bad.prefab", "c/", "last.prefab",
                                               "cube.prefab", "notes.txt"}));
    EXPECT_NE(err.find("Prefabs/b"), std::string::npos) << err;
}

TEST(PrefabFolder, AMissingFolderIsCreatedEmptyOneLevelDeep) {
    testsupport::TempDir dir;
    FileWorld world;
    LoadPrefabFolder(*world.prefabMgr, (dir.Path() / "Prefabs").string());
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Prefabs"));
    testing::internal::CaptureStderr();
    // Here the parent is missing as well. Only the last level would be created, so this fails with
    // a line about creating the folder and leaves no "no" folder behind.
    LoadPrefabFolder(*world.prefabMgr, (dir.Path() / "no/such/Prefabs").string());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("creating"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() / "no"));
    EXPECT_TRUE(world.prefabMgr->instances.empty());
}

// Files that make no template: nothing is made and the id stays free.
TEST(PrefabFile, FilesThatMakeNoTemplateLeaveEverythingAsItWas) {
    // The cases go through the checks in turn: a root that is no array, an empty array or an
    // element that is no object, a missing or wrongly typed "ComponentGUIDS", an id that is
    // missing or not a whole number, ids outside 2048 to 2559, a missing or wrongly typed
    // "ComponentsData", ids already taken, and an empty file.
    const char* cases[] = {
        R"({"EntityID": 2200, "ComponentGUIDS": [], "ComponentsData": []})",
        R"([])",
        R"([5])",
        R"([{"EntityID": 2200, "ComponentsData": []}])",
        R"([{"EntityID": 2200, "ComponentGUIDS": 5, "ComponentsData": []}])",
        R"([{"ComponentGUIDS": [], "ComponentsData": []}])",
        R"([{"EntityID": 2200.0, "ComponentGUIDS": [], "ComponentsData": []}])",
        R"([{"EntityID": "2200", "ComponentGUIDS": [], "ComponentsData": []}])",
        R"([{"EntityID": 5, "ComponentGUIDS": [], "ComponentsData": []}])",
        R"([{"EntityID": 2560, "ComponentGUIDS": [], "ComponentsData": []}])",
        R"([{"EntityID": -1, "ComponentGUIDS": [], "ComponentsData": []}])",
        R"([{"EntityID": 18446744073709551615, "ComponentGUIDS": [], "ComponentsData": []}])",
        R"([{"EntityID": 2200, "ComponentGUIDS": []}])",
        R"([{"EntityID": 2200, "ComponentGUIDS": [], "ComponentsData": {}}])",
        R"([{"EntityID": 2300, "ComponentGUIDS": [], "ComponentsData": []}])", // another template's id
        R"([{"EntityID": 2301, "ComponentGUIDS": [], "ComponentsData": []}])", // a scene's global entity
        "",
    };
    testsupport::TempDir dir;
    FileWorld world;
    dir.Write("owner.prefab", PrefabText("Owner", 2300, "owner"));
    ASSERT_EQ(GetOrLoadPrefab(*world.prefabMgr, (dir.Path() / "owner.prefab").string()), 2300u);
    // Claims 2301 the way a scene would. CreateEntityWithId fires no EntityCreated, which is why
    // the list at the end holds 2300 alone.
    world.archetypeMgr->GetOrCreateArchetype<GlobalTag>()->CreateEntityWithId(2301);
    // Counted after both owners exist, because making them adds archetypes of its own.
    const std::size_t archetypes = world.archetypeMgr->archetypes.size();
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string path = dir.Write("case.prefab", text).string();
        testing::internal::CaptureStderr();
        // The key is passed in and not hashed from the path, so 7 is just a number that no
        // template here uses.
        EXPECT_EQ(LoadPrefabFile(*world.prefabMgr, path, 7), ecs::kNoEntity);
        const std::string err = testing::internal::GetCapturedStderr();
        // One line names the file: why no template is made, or the parse error.
        EXPECT_NE(err.find("\"" + platform::NormalisePath(path) + "\""), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(world.entityMgr->IsFree(2200));
        // A refused file must be turned down before its archetype is created, or an empty
        // archetype would stay behind.
        EXPECT_EQ(world.archetypeMgr->archetypes.size(), archetypes);
        EXPECT_EQ(world.prefabMgr->templatesByKey.count(7), 0u);
    }
    EXPECT_EQ(world.created, (std::vector<ecs::EntityId>{2300}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPrefabFile(*world.prefabMgr, (dir.Path() / "none.prefab").string(), 7), ecs::kNoEntity);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be opened"), std::string::npos);
}

TEST(PrefabFile, OnlyTheFirstElementMakesTheTemplateAndTheSameFileGivesItAgain) {
    testsupport::TempDir dir;
    FileWorld world;
    const std::string path = dir.Write("pair.prefab", PrefabText("Pair", 2400, "one")).string();
    const std::string two = dir.Write("two.prefab", Json(R"([{"EntityID": 2401, "ComponentGUIDS": [$NAME],
        "ComponentsData": [{"GUID": $NAME, "Entity Name": "kept"}]},
        {"EntityID": 2402, "ComponentGUIDS": [$NAME], "ComponentsData": []}])")).string();
    EXPECT_EQ(LoadPrefabFile(*world.prefabMgr, two, 11), 2401u);
    EXPECT_TRUE(world.entityMgr->IsFree(2402));
    EXPECT_EQ(world.Get<Name>(2401)->EntityName, "kept");
    // Id 2401 is in use by now, and a file that asks for a taken id is refused. Getting 2401 back
    // means the existing template is returned, and the single event below confirms it.
    EXPECT_EQ(LoadPrefabFile(*world.prefabMgr, two, 11), 2401u);
    EXPECT_EQ(world.created, (std::vector<ecs::EntityId>{2401}));
    EXPECT_EQ(LoadPrefabFile(*world.prefabMgr, path, 12), 2400u);
}

TEST(PrefabFolder, PreloadPassHandsEveryRootElementOfEveryFileInOrder) {
    testsupport::TempDir dir;
    dir.Write("Prefabs/a.prefab", R"([{"TextureResource": ["x.png"]}, {"ModelResource": []}])");
    dir.Write("Prefabs/b/c.prefab", R"([1])");
    dir.Write("Prefabs/object.prefab", R"({"TextureResource": []})");
    dir.Write("Prefabs/scalar.json", R"(3)");
    std::vector<std::string> handed;
    // Elements are handed over whatever their type: the bare 1 arrives as "number". MemberBegin
    // may be read because the objects in these files have a member. A root that is no array, as in
    // object.prefab, hands over nothing.
    ForEachPrefabFolderElement((dir.Path() / "Prefabs").string(), [&](const rapidjson::Value& element) {
        handed.push_back(element.IsObject() ? element.MemberBegin()->name.GetString() : "number");
    });
    EXPECT_EQ(handed, (std::vector<std::string>{"TextureResource", "ModelResource", "number"}));
}

} // namespace
