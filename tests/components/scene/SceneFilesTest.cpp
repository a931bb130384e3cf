/*
 * Checks how a scene file becomes entities: archetype lists, prefab instances built from
 * templates, and error entities where a prefab cannot be used. Most tests write a scene into a
 * temporary folder, load it into a world that already holds one door template, and then read
 * archetypes, component values, free lists and printed lines. Damaged input gets much of the
 * attention, since a bad id, number or type must cost no more than its own entry or field and must
 * name its place in the file. The last part writes a world back as scene text and loads that, to
 * show that nothing is lost on the way round.
 */
#include "components/scene/SceneFiles.h"

#include "components/json/JsonWriter.h"
#include "components/prefab/FileTestWorld.h"
#include "components/prefab/PrefabFiles.h"
#include "ecs/ArchetypeMgr.h"
#include "ecs/PrefabMgr.h"
#include "platform/Path.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using filetest::FileWorld;
using filetest::Json;
using filetest::PrefabText;
using Ids = std::vector<ecs::EntityId>;

// A scene whose first element holds only archetypes (global and local) and
// whose second holds prefab instances: overrides, an instance of a missing
// prefab and of one that makes no template.
const char* const kScene = R"([
  {"Archetypes": [
    {"Global Entities": [
       {"Archetype Name": "Sky", "ComponentGUIDS": [$GLOBAL, $LIGHT],
        "Entities": [{"EntityID": 2200, "ComponentsData": [{"GUID": $LIGHT, "Intensity": 3.5}]}]}],
     "Local Entities": [
       {"Archetype Name": "Ignored", "ComponentGUIDS": [$TAG],
        "Entities": [{"EntityID": 30, "ComponentsData": []}]}]},
    {"Local Entities": [
       {"Archetype Name": "Props", "ComponentGUIDS": [$NAME, $TRANSFORM],
        "Entities": [
          {"EntityID": 0, "ComponentsData": [{"GUID": $NAME, "Entity Name": "crate"},
                                             {"GUID": $TRANSFORM, "Position": {"x": 4, "y": 5, "z": 6}}]},
          {"EntityID": 5, "ComponentsData": null}]},
       {"Archetype Name": "Other name", "ComponentGUIDS": [$TRANSFORM, $NAME],
        "Entities": [{"EntityID": 7, "ComponentsData": []}]},
       {"Archetype Name": "Tagged", "ComponentGUIDS": [$TAG, $TIMER],
        "Entities": [{"EntityID": 8, "ComponentsData": [{"GUID": $TIMER, "Is Active": false}]}]}]}]},
  {"TextureResource": ["a.png"],
   "Prefab Instances": [
    {"Prefab file": "$DIR/Prefabs/door.prefab", "Entities": [
       {"EntityID": 10, "ComponentsData": [{"GUID": $NAME, "Entity Name": "front door"},
                                           {"GUID": $INSTANCE, "prefab_id": 1, "prefab_file": "wrong"}]},
       {"EntityID": 11, "ComponentsData": null},
       {"EntityID": 12}]},
    {"Prefab file": "$DIR\\Prefabs\\door.prefab", "Entities": [
       {"EntityID": 13, "ComponentsData": [{"GUID": $TRANSFORM, "Position": {"x": 9}}]}]},
    {"Prefab file": "$DIR/Prefabs/gone.prefab", "Entities": [
       {"EntityID": 14, "ComponentsData": [{"GUID": $NAME}]}, {"EntityID": 15, "ComponentsData": []}]},
    {"Prefab file": "$DIR/Prefabs/broken.prefab", "Entities": [{"EntityID": 16, "ComponentsData": []}]},
    {"Entities": [{"EntityID": 17, "ComponentsData": []}]}]},
  5
])";

// The tests start with the door as template 2100 and an empty event record, so a changed id or a
// recorded event comes from the scene itself.
class SceneFilesTest : public testing::Test {
protected:
    void SetUp() override {
        dirText = platform::NormalisePath(dir.Path().string());
        dir.Write("Prefabs/door.prefab", PrefabText("Door", 2100, "door"));
        // This parses, but an element without "ComponentGUIDS" makes no template. It gives the
        // case of a prefab file that exists and still cannot be used.
        dir.Write("Prefabs/broken.prefab", R"([{"EntityID": 2101}])");
        door = GetOrLoadPrefab(*world.prefabMgr, dirText + "/Prefabs/door.prefab");
        ASSERT_EQ(door, 2100u);
        world.created.clear();
    }

    // Fills in the type ids and the folder, and overwrites the same s.scene on each call.
    std::string WriteScene(const std::string& text) { return dir.Write("s.scene", Json(text, dirText)).string(); }

    // Gives back what the load printed. The empty third argument means that there is no preload
    // callback.
    std::string Load(const std::string& path) {
        testing::internal::CaptureStderr();
        LoadSceneFile(world, path, {});
        return testing::internal::GetCapturedStderr();
    }

    testsupport::TempDir dir;
    std::string dirText;
    FileWorld world;
    ecs::EntityId door = ecs::kNoEntity;
};

TEST_F(SceneFilesTest, ReadsArchetypesInstancesAndErrorEntitiesWithoutFiringEvents) {
    const std::string err = Load(WriteScene(kScene));
    // Neither scene entities, instances nor error entities fire EntityCreated; code that needs to
    // know about them cannot rely on that event.
    EXPECT_TRUE(world.created.empty());

    // Global list wins over the local one in one list object; equal type sets
    // share one archetype, named by the first read.
    ecs::Archetype* sky = world.ArchetypeOf(2200);
    EXPECT_EQ(sky->name, "Sky");
    EXPECT_TRUE((sky->HasComponents<GlobalTag, LightComponent>()));
    EXPECT_EQ(world.Get<LightComponent>(2200)->Intensity, 3.5f);
    // The local list is passed over entirely: neither its archetype nor its entity 30 comes to
    // exist.
    EXPECT_EQ(world.Named("Ignored"), nullptr);
    EXPECT_TRUE(world.entityMgr->IsFree(30));
    ecs::Archetype* props = world.ArchetypeOf(0);
    EXPECT_EQ(props->name, "Props");
    // Entity 7 was listed under "Other name" with the same two types in another order. The order
    // of the ids in the file makes no difference, so it lands in "Props" as the third row.
    EXPECT_EQ(props->entities, (Ids{0, 5, 7}));
    EXPECT_EQ(world.Get<Name>(0)->EntityName, "crate");
    EXPECT_EQ(world.Get<TransformComponent>(0)->Position, Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(world.Get<Name>(5)->EntityName, "Entity"); // null data: defaults
    EXPECT_FALSE(world.Get<TimerComponent>(8)->IsActive);

    // Instances: the template's values, the file's over them property by
    // property, the link always from the template.
    ecs::Archetype* doors = world.ArchetypeOf(10);
    // 13 names the prefab with backslashes and still finds the same template, so it joins 10 and
    // 11.
    EXPECT_EQ(doors, world.ArchetypeOf(13));
    // The template's own markers are left out of an instance and PrefabInstance is added. If
    // Prefab stayed, the instances would count as templates.
    EXPECT_FALSE(doors->HasComponents<Prefab>());
    EXPECT_FALSE(doors->HasComponents<GlobalTag>());
    EXPECT_TRUE((doors->HasComponents<TransformComponent, Name, TimerComponent, PrefabInstance>()));
    // 12 is missing because its entry has no "ComponentsData" at all. The null of 11 is accepted
    // and simply leaves the template's values.
    EXPECT_EQ(doors->entities, (Ids{10, 11, 13}));
    EXPECT_TRUE(world.entityMgr->IsFree(12));
    EXPECT_EQ(world.Get<Name>(10)->EntityName, "front door");
    EXPECT_EQ(world.Get<TransformComponent>(10)->Position, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(world.Get<TimerComponent>(11)->FixedDT, 0.5f);
    EXPECT_EQ(world.Get<Name>(11)->EntityName, "door");
    // The file gives x alone, so 9 replaces the template's 1 while y and z stay 2 and 3.
    EXPECT_EQ(world.Get<TransformComponent>(13)->Position, Vector3(9.0f, 2.0f, 3.0f));
    for (ecs::EntityId id : {10, 11, 13}) {
        // The file of entity 10 claims prefab_id 1 and the path "wrong". Both are ignored, or a
        // stale scene could tie an instance to another prefab.
        EXPECT_EQ(world.Get<PrefabInstance>(id)->prefab_id, HashPrefabFileName("door.prefab")) << id;
        EXPECT_EQ(world.Get<PrefabInstance>(id)->prefab_file, world.Get<Prefab>(door)->path.string()) << id;
    }
    // The template lists its instances in file order, across both entries that name it.
    EXPECT_EQ(world.prefabMgr->instances.at(door), (Ids{10, 11, 13}));

    // Missing prefab and one without a template: error entities with the path.
    EXPECT_EQ(world.prefabMgr->errorArchetype->entities, (Ids{14, 15, 16}));
    EXPECT_EQ(world.Get<PrefabError>(14)->path, dirText + "/Prefabs/gone.prefab");
    EXPECT_EQ(world.Get<PrefabError>(16)->path, dirText + "/Prefabs/broken.prefab");
    // Neither gone.prefab nor broken.prefab leaves an entry behind; the door is the one template.
    EXPECT_EQ(world.prefabMgr->instances.size(), 1u);
    EXPECT_NE(err.find("gone.prefab\" does not exist"), std::string::npos) << err;
    EXPECT_NE(err.find("broken.prefab\" makes no template"), std::string::npos) << err;
    EXPECT_NE(err.find("without a \"Prefab file\""), std::string::npos) << err;
    // An instance entry without a prefab path gives no error entity, because there is no path to
    // store in one. Its id stays free.
    EXPECT_TRUE(world.entityMgr->IsFree(17));

    // Free lists rebuilt around the claimed ids: local descending, global ascending.
    const auto& e = world.entityMgr->entities;
    // The local list runs downwards from 2047. The links below jump over claimed ids: 17 to 12
    // over 16 to 13, 12 to 9 over 11 and 10, 9 to 6 over 8 and 7, and 6 to 4 over 5.
    EXPECT_EQ(world.entityMgr->localFreeHead, 2047u);
    EXPECT_EQ(e[18].nextFree, 17u);
    EXPECT_EQ(e[17].nextFree, 12u);
    EXPECT_EQ(e[12].nextFree, 9u);
    EXPECT_EQ(e[9].nextFree, 6u);
    EXPECT_EQ(e[6].nextFree, 4u);
    // With 0 taken, 1 is the last free local id, and its link is 2048, one past the local range.
    EXPECT_EQ(e[1].nextFree, 2048u);
    EXPECT_EQ(world.entityMgr->globalFreeHead, 2048u);
    // The global list runs upwards, so 2099 jumps over the door's 2100 and 2199 over the sky's
    // 2200.
    EXPECT_EQ(e[2099].nextFree, 2101u);
    EXPECT_EQ(e[2199].nextFree, 2201u);
}

TEST_F(SceneFilesTest, RefusesIdsOutOfRangeOrInUseWithALine) {
    const std::string err = Load(WriteScene(R"([{"Archetypes": [{"Local Entities": [
        {"ComponentGUIDS": [$NAME], "Entities": [
          {"EntityID": 3, "ComponentsData": [{"GUID": $NAME, "Entity Name": "first"}]},
          {"EntityID": 3, "ComponentsData": [{"GUID": $NAME, "Entity Name": "second"}]},
          {"EntityID": 2100, "ComponentsData": [{"GUID": $NAME, "Entity Name": "template's"}]},
          {"EntityID": 2560, "ComponentsData": []},
          {"EntityID": 18446744073709551615, "ComponentsData": []},
          {"EntityID": "4", "ComponentsData": []},
          {"EntityID": 4.5, "ComponentsData": []}]}]}]},
      {"Prefab Instances": [{"Prefab file": "$DIR/Prefabs/door.prefab", "Entities": [
          {"EntityID": 2100, "ComponentsData": []}]}]}])"));
    // The first claim wins. A later entry with the same id must not write its values over the
    // entity that holds it, and this goes for the template's id too.
    EXPECT_EQ(world.Get<Name>(3)->EntityName, "first");
    EXPECT_EQ(world.Get<Name>(2100)->EntityName, "door");
    // A refused entity takes no row either: four further whole or broken ids were listed after the
    // first, and the archetype still holds one entity.
    EXPECT_EQ(world.ArchetypeOf(3)->entities, (Ids{3}));
    // The instance that asked for 2100 is refused before it is linked, so the template does not
    // end up in its own list.
    EXPECT_TRUE(world.prefabMgr->instances.at(door).empty());
    // Counts are checked and not mere presence, so that a refusal printed twice or left out shows
    // up. The two ids out of range are 2560 and 2^64 - 1; the two that are not whole numbers are
    // the string "4" and 4.5.
    struct Line {
        const char* text;
        std::size_t count;
    } lines[] = {
        {"entity id 3 is already in use", 1},
        {"entity id 2100 is already in use", 2}, // an instance and a scene entity
        {"is out of range", 2},
        {"is not a whole number", 2},
    };
    for (const Line& line : lines) {
        std::size_t n = 0;
        // Moves on by one character after a hit, so the search ends at npos and does not find the
        // same place again.
        for (std::size_t at = err.find(line.text); at != std::string::npos; at = err.find(line.text, at + 1))
            ++n;
        EXPECT_EQ(n, line.count) << line.text << "\n" << err;
    }
}

TEST_F(SceneFilesTest, AnArchetypeTakesNoMoreThanItsRows) {
    std::string entities;
    // Ids 0 to 129 make two entities more than the 128 rows of an archetype. The comma goes before
    // an entry, which leaves none before the first.
    for (int id = 0; id < 130; ++id)
        entities += (id ? ", " : "") + std::string(R"({"EntityID": )") + std::to_string(id) + R"(, "ComponentsData": []})";
    const std::string err = Load(WriteScene(R"([{"Archetypes": [{"Local Entities": [
        {"Archetype Name": "Crowd", "ComponentGUIDS": [$NAME], "Entities": [)" + entities + "]}]}]}]"));
    ecs::Archetype* crowd = world.Named("Crowd");
    // Named gives null when the archetype was not made, so the test has to stop here before
    // reading it.
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->entities.size(), ecs::kArchetypeRows);
    // The id list and the component rows must stop at the same count, since a row number indexes
    // both.
    EXPECT_EQ(crowd->componentArray.rowCount, ecs::kArchetypeRows);
    // A refused entity leaves its id free for later use.
    EXPECT_TRUE(world.entityMgr->IsFree(128));
    EXPECT_TRUE(world.entityMgr->IsFree(129));
    EXPECT_NE(err.find("already holds 128 entities; entity 129 skipped"), std::string::npos) << err;
}

// Made here rather than stored: a file of a hundred thousand entities, every
// one past the 128th refused for a full archetype or an id out of range.
TEST_F(SceneFilesTest, AHundredThousandEntitiesInOneArchetypePrintADozenLinesAndLoadTheFirst128) {
    std::string entities;
    for (int id = 0; id < 100000; ++id)
        entities += (id ? ", " : "") + std::string(R"({"EntityID": )") + std::to_string(id) + R"(, "ComponentsData": []})";
    const std::string path = WriteScene(R"([{"Archetypes": [{"Local Entities": [
        {"Archetype Name": "Crowd", "ComponentGUIDS": [$NAME], "Entities": [)" + entities + "]}]}]}]");
    // The load refuses 100,000 - 128 = 99,872 entities. Ten get a line of their own, 128 to 137,
    // and the other 99,862 share one closing line. That makes eleven lines, within the limit of
    // twelve checked below.
    const std::string err = Load(path);
    ecs::Archetype* crowd = world.Named("Crowd");
    ASSERT_NE(crowd, nullptr);
    ASSERT_EQ(crowd->entities.size(), ecs::kArchetypeRows);
    // The first 128 entries of the file fill the rows in file order, so row and id are equal here.
    for (ecs::EntityId id = 0; id < ecs::kArchetypeRows; ++id)
        EXPECT_EQ(crowd->entities[id], id);
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 12) << err;
    EXPECT_NE(err.find("Scene file \"" + path + "\": archetype \"Crowd\" already holds 128 entities; entity 128 skipped\n"),
              std::string::npos)
        << err;
    // The closing line also counts the entities whose id is out of range, since the archetype was
    // already full when they were reached.
    EXPECT_NE(err.find("Scene file \"" + path + "\": ... and 99,862 more entities of archetype \"Crowd\" skipped\n"),
              std::string::npos)
        << err;
}

TEST_F(SceneFilesTest, AnArchetypeListingPrefabIsRefusedWithALine) {
    // Global or local, with or without the global tag: no scene makes templates.
    const std::string path = WriteScene(R"([{"Archetypes": [
        {"Global Entities": [{"Archetype Name": "Fake", "ComponentGUIDS": [$PREFAB, $GLOBAL, $NAME],
                              "Entities": [{"EntityID": 2300, "ComponentsData": []}]}]},
        {"Local Entities": [{"Archetype Name": "Local fake", "ComponentGUIDS": [$NAME, $PREFAB],
                             "Entities": [{"EntityID": 40, "ComponentsData": []}]},
                            {"Archetype Name": "Fine", "ComponentGUIDS": [$NAME],
                             "Entities": [{"EntityID": 41, "ComponentsData": []}]}]}]}])");
    // Adds up both lists of the manager, so an archetype made by mistake is noticed whichever list
    // it went into.
    const auto count = [&] {
        return world.archetypeMgr->archetypes.size() + world.archetypeMgr->kind3Archetypes.size();
    };
    const std::size_t archetypes = count();
    const std::string err = Load(path);
    EXPECT_TRUE(world.entityMgr->IsFree(2300));
    EXPECT_TRUE(world.entityMgr->IsFree(40));
    // A refused archetype does not stop the ones after it in the same list.
    EXPECT_FALSE(world.entityMgr->IsFree(41));
    EXPECT_EQ(count(), archetypes + 1) << "only \"Fine\" is made";
    EXPECT_EQ(world.prefabMgr->instances.size(), 1u) << "the door stays the only template";
    const std::string line = "Scene file \"" + path + "\": archetype \"";
    const std::string why = "\" lists the \"Prefab\" component; a scene cannot make prefab templates; archetype skipped\n";
    // Compares the whole output: one line per refused archetype in file order, and nothing about
    // "Fine" or about the entities inside the refused ones.
    EXPECT_EQ(err, line + "Fake" + why + line + "Local fake" + why);
}

// A number a float cannot hold, or a position or scale past the bound that
// keeps physics finite, is refused with a line naming the file, the entity
// and the field; the field keeps its default (or the template's value).
TEST_F(SceneFilesTest, DamagedNumbersAreRefusedNamingTheFileEntityAndField) {
    // The expected values cover both components of the entity, so a case also shows that the
    // refused field did not disturb the others.
    struct Case {
        const char* components; // the "ComponentsData" of entity 20 (archetype "Crate") or 21 (a door)
        Vector3 position, scale;
        float intensity;
        const char* line; // empty: none
    };
    // The scale a transform has when the file gives none. Likewise 8 is the light's default
    // intensity and (0, 0, 0) the default position.
    const Vector3 one(1.0f, 1.0f, 1.0f);
    // Two limits are at work. 1e39 and -3.5e38 are past the largest float, about 3.4e38, and are
    // refused for any field. 1e30 fits a float but not the range of -1e6 to 1e6 for position and
    // scale. The refusal is per coordinate: a scale of (2, 1e7, 2) becomes (2, 1, 2). The last
    // case shows that the ends of the range belong to it and that intensity has no such range, as
    // 3e38 is taken.
    const Case cases[] = {
        {R"({"GUID": $TRANSFORM, "Position": {"x": 1e30, "y": 2, "z": 3}})", {0, 2, 3}, one, 8.0f,
         "entity 20, component \"TransformComponent\": \"Position.x\" 1e+30 lies outside -1e+06 to 1e+06; the field keeps its value"},
        {R"({"GUID": $TRANSFORM, "Position": {"x": 1, "y": -1e30, "z": 3}})", {1, 0, 3}, one, 8.0f,
         "\"Position.y\" -1e+30 lies outside -1e+06 to 1e+06"},
        {R"({"GUID": $TRANSFORM, "Position": {"z": 1e39}})", {0, 0, 0}, one, 8.0f, "\"Position.z\" 1e+39 is not a finite float"},
        {R"({"GUID": $TRANSFORM, "Scale": {"x": 2, "y": 1e7, "z": 2}})", {0, 0, 0}, {2, 1, 2}, 8.0f,
         "\"Scale.y\" 1e+07 lies outside -1e+06 to 1e+06"},
        {R"({"GUID": $LIGHT, "Intensity": 1e39})", {0, 0, 0}, one, 8.0f,
         "entity 20, component \"LightComponent\": \"Intensity\" 1e+39 is not a finite float"},
        {R"({"GUID": $LIGHT, "Intensity": -3.5e38})", {0, 0, 0}, one, 8.0f, "\"Intensity\" -3.5e+38 is not a finite float"},
        // Within the bounds: taken as written, without a line.
        {R"({"GUID": $TRANSFORM, "Position": {"x": 1e6, "y": -62, "z": 18.5}, "Scale": {"x": -1e6}}, {"GUID": $LIGHT, "Intensity": 3e38})",
         {1e6f, -62, 18.5f}, {-1e6f, 1, 1}, 3e38f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // A new world for each case keeps id 20 free and the fields at their defaults; a second
        // load into the same world would be refused for the id.
        FileWorld fresh;
        const std::string path = dir.Write("n.scene", Json(std::string(R"([{"Archetypes": [{"Local Entities": [
            {"Archetype Name": "Crate", "ComponentGUIDS": [$TRANSFORM, $LIGHT],
             "Entities": [{"EntityID": 20, "ComponentsData": [)") + c.components + "]}]}]}]}]")).string();
        testing::internal::CaptureStderr();
        LoadSceneFile(fresh, path, {});
        const std::string err = testing::internal::GetCapturedStderr();
        const TransformComponent* t = fresh.Get<TransformComponent>(20);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Position, c.position);
        EXPECT_EQ(t->Scale, c.scale);
        EXPECT_EQ(fresh.Get<LightComponent>(20)->Intensity, c.intensity);
        if (*c.line == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            // rfind from position 0 can match only at the start, so this tests that the line
            // begins with the file, the archetype and the entity.
            EXPECT_EQ(err.rfind("Scene file \"" + path + "\": archetype \"Crate\", entity 20, component \"", 0), 0u) << err;
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
        }
    }

    // An instance keeps the template's value for a refused field.
    const std::string err = Load(WriteScene(R"([{"Prefab Instances": [{"Prefab file": "$DIR/Prefabs/door.prefab",
        "Entities": [{"EntityID": 21, "ComponentsData": [{"GUID": $TRANSFORM, "Position": {"x": 1e39, "y": 7}}]}]}]}])"));
    // x is refused and keeps the template's 1, y takes the file's 7, and z was not given and stays
    // at the template's 3.
    EXPECT_EQ(world.Get<TransformComponent>(21)->Position, Vector3(1.0f, 7.0f, 3.0f));
    EXPECT_NE(err.find("entity 21, component \"TransformComponent\": \"Position.x\" 1e+39 is not a finite float"), std::string::npos)
        << err;
}

// Every line about a component type names the file and the archetype.
TEST_F(SceneFilesTest, LinesAboutTypesAndIdsNameTheFileAndTheArchetype) {
    struct Case {
        const char* archetype; // the archetype object of "Props", whose entity 3 is read first
        const char* line;
    };
    // In these cases the fault costs the bad type, entry or repeated entity and nothing more:
    // entity 3 is still made in "Props".
    const Case cases[] = {
        {R"("ComponentGUIDS": [$NAME, 12345], "Entities": [{"EntityID": 3, "ComponentsData": []}])",
         "archetype \"Props\": component type id 12345 in \"ComponentGUIDS\" is not registered; left out of the archetype"},
        {R"("ComponentGUIDS": [$NAME], "Entities": [{"EntityID": 3, "ComponentsData": [{"GUID": 12345, "x": 1}]}])",
         "archetype \"Props\", entity 3: component type id 12345 is not registered; entry skipped"},
        {R"("ComponentGUIDS": [$NAME], "Entities": [{"EntityID": 3, "ComponentsData": [{"GUID": $LIGHT, "Intensity": 2}]}])",
         "archetype \"Props\", entity 3: component \"LightComponent\" (type id $LIGHT) is not one of the archetype's "
         "types; entry skipped"},
        {R"("ComponentGUIDS": [$NAME], "Entities": [{"EntityID": 3, "ComponentsData": []}, {"EntityID": 3, "ComponentsData": []}])",
         "archetype \"Props\": entity id 3 is already in use; entity skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FileWorld fresh;
        const std::string path = dir.Write("t.scene", Json(std::string(R"([{"Archetypes": [{"Local Entities": [
            {"Archetype Name": "Props", )") + c.archetype + "}]}]}]")).string();
        testing::internal::CaptureStderr();
        LoadSceneFile(fresh, path, {});
        const std::string err = testing::internal::GetCapturedStderr();
        // The expected line goes through Json as well, because one of them contains $LIGHT, whose
        // number is known only at run time. Comparing the full text also rules out further lines.
        EXPECT_EQ(err, "Scene file \"" + path + "\": " + Json(c.line) + "\n");
        // GetEntity gives a record even for an id that is not in use, so the archetype pointer is
        // tested before ArchetypeOf is read through.
        ASSERT_NE(fresh.entityMgr->GetEntity(3)->archetype, nullptr);
        EXPECT_EQ(fresh.ArchetypeOf(3)->name, "Props");
        // Data for a type that the archetype does not list is dropped; it does not add the type to
        // the archetype.
        EXPECT_FALSE(fresh.ArchetypeOf(3)->HasComponents<LightComponent>());
    }
}

// A file that parses but lists no archetypes and no prefab instances says so
// once; one that does not parse keeps its parse line alone.
TEST_F(SceneFilesTest, ASceneWithoutListsSaysItIsEmptyOnce) {
    // Two million arrays inside each other. A reader that called itself once per level would
    // exhaust the stack, while a correct one finds an array whose single element is no object and
    // reports an empty scene.
    const std::string nested = std::string(2000000, '[') + std::string(2000000, ']');
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {nested, "no element holds an \"Archetypes\" or \"Prefab Instances\" list; the scene is empty"},
        {R"([{"TextureResource": ["a.png"]}, 5, []])", "no element holds an \"Archetypes\" or \"Prefab Instances\" list"},
        {R"({"Archetypes": []})", "the root is not an array of scene elements; the scene is empty"},
        {R"([{"Archetypes": []}])", ""},
    };
    for (const Case& c : cases) {
        // Traces the expected line and not the text, which is four million characters long in the
        // first case.
        SCOPED_TRACE(c.line);
        const std::string path = dir.Write("e.scene", c.text).string();
        const std::size_t archetypes = world.archetypeMgr->archetypes.size();
        const std::string err = Load(path);
        // The cases share one world, which works because none of them creates an archetype.
        EXPECT_EQ(world.archetypeMgr->archetypes.size(), archetypes);
        if (c.line.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(err.rfind("Scene file \"" + path + "\": " + c.line, 0), 0u) << err;
        }
    }
}

TEST_F(SceneFilesTest, AnArchetypeThatExistedKeepsItsName) {
    // The archetype exists before the scene is read. The scene finds it by its type set, so the
    // name in the file has no effect; names are no reliable key for the types of a file.
    world.archetypeMgr->GetOrCreateArchetype<Name>("Before");
    Load(WriteScene(R"([{"Archetypes": [{"Local Entities": [
        {"Archetype Name": "From file", "ComponentGUIDS": [$NAME], "Entities": [{"EntityID": 1, "ComponentsData": []}]}]}]}])"));
    EXPECT_EQ(world.ArchetypeOf(1)->name, "Before");
}

TEST_F(SceneFilesTest, MissingOrMalformedFilesMakeNothingAndOnlyThePrefabPassRebuilds) {
    // Cut off inside the list, so the file opens but does not parse. The other path in the loop
    // does not exist, and both must end in the same state.
    const std::string malformed = dir.Write("bad.scene", "[{\"Archetypes\": [").string();
    for (const std::string& path : {(dir.Path() / "none.scene").string(), malformed}) {
        SCOPED_TRACE(path);
        // Odd heads that only a rebuild puts right.
        world.entityMgr->globalFreeHead = 2559;
        world.entityMgr->localFreeHead = 2047;
        const std::size_t archetypes = world.archetypeMgr->archetypes.size();
        Load(path);
        // Upwards the first free global id is 2048, since the door holds 2100. Downwards the first
        // free local id is 2047. The rebuild therefore happens even when the scene gives nothing
        // to load.
        EXPECT_EQ(world.entityMgr->globalFreeHead, 2048u);
        EXPECT_EQ(world.entityMgr->localFreeHead, 2047u);
        EXPECT_EQ(world.archetypeMgr->archetypes.size(), archetypes);
    }
}

TEST_F(SceneFilesTest, LoadSceneFilePreloadsEveryRootElementBeforeAnyEntityExists) {
    const std::string path = WriteScene(kScene);
    std::vector<bool> seenObjects;
    testing::internal::CaptureStderr();
    // The callback looks at the world while it is being called: ids 0 and 10, one from an
    // archetype and one an instance, must still be free. If loading were mixed with preloading,
    // entities could exist before their resources were handed over.
    LoadSceneFile(world, path, [&](const rapidjson::Value& element) {
        seenObjects.push_back(element.IsObject());
        EXPECT_TRUE(world.entityMgr->IsFree(0));
        EXPECT_TRUE(world.entityMgr->IsFree(10));
    });
    testing::internal::GetCapturedStderr();
    // The third root element is the bare 5, which is handed over although the scene reader has no
    // use for it.
    EXPECT_EQ(seenObjects, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(world.entityMgr->IsFree(0));
    EXPECT_FALSE(world.entityMgr->IsFree(10));
}

// A rotation and its negation are one rotation; this picks w >= 0, member by
// member (an assignment would choose the sign itself).
TransformComponent WithCanonicalRotation(const TransformComponent& t) {
    TransformComponent c(t);
    // A w of exactly zero is left as it is, so for such a rotation the two signs are not brought
    // together.
    if (c.Rotation.w < 0.0f) {
        c.Rotation.x = -c.Rotation.x;
        c.Rotation.y = -c.Rotation.y;
        c.Rotation.z = -c.Rotation.z;
        c.Rotation.w = -c.Rotation.w;
    }
    return c;
}

// Writes the scene entities of a world back as a scene file, from the type
// records: one prefab-instance object per instance and per error entity, then
// every other archetype that is not a template, in creation order. With
// `canonicalRotations` every rotation is written with w >= 0.
std::string WriteSceneOf(const ecs::World& w, bool canonicalRotations = false) {
    JsonWriter out;
    // Writes one entity in the form the loader reads: its id and one entry per component, in the
    // order of the archetype's pools.
    auto entity = [&](const ecs::Archetype& a, ecs::EntityId id) {
        // The components lie by row and not by id, so the row is looked up first.
        const std::uint64_t row = w.entityMgr->GetEntity(id)->row;
        out.StartObject();
        out.Key("EntityID");
        out.Raw().Uint64(id);
        out.Key("ComponentsData");
        out.StartArray();
        for (const ecs::ComponentPool& p : a.componentArray.pools) {
            const void* component = p.Row(row);
            TransformComponent canonical;
            // The pools carry no static type, so the transform is recognised by the address of its
            // type record. This counts on a type having one record.
            if (canonicalRotations && p.record == &ecs::RecordOf<TransformComponent>()) {
                canonical = WithCanonicalRotation(*static_cast<const TransformComponent*>(component));
                // The world is const and keeps its own rotation; the changed copy lives in this
                // loop step, long enough for the write below.
                component = &canonical;
            }
            // The record's own write function turns the untyped pointer into JSON, so a registered
            // type needs no code here.
            p.record->write(p.record->name, p.record->typeId, component, out);
        }
        out.EndArray();
        out.EndObject();
    };
    // Gives each entity an object of its own and repeats the file path. The loader accepts several
    // entries for one prefab, so this needs no grouping.
    auto instance = [&](const ecs::Archetype& a, ecs::EntityId id, const std::string& file) {
        out.StartObject();
        out.Key("Prefab file");
        out.Raw().String(file.c_str());
        out.Key("Entities");
        out.StartArray();
        entity(a, id);
        out.EndArray();
        out.EndObject();
    };
    const auto& archetypes = w.archetypeMgr->archetypes;
    const ecs::Archetype* errors = w.prefabMgr->errorArchetype;
    out.StartArray();
    out.StartObject();
    out.Key("Prefab Instances");
    out.StartArray();
    // Error entities are written as ordinary instances with the path they failed on. Loading the
    // text then meets the same missing file and makes the same error entity again.
    for (const auto& a : archetypes) {
        if (a.get() == errors)
            for (ecs::EntityId id : a->entities)
                instance(*a, id, w.GetComponent<PrefabError>(id)->path);
        else if (a->HasComponents<PrefabInstance>())
            for (ecs::EntityId id : a->entities)
                instance(*a, id, w.GetComponent<PrefabInstance>(id)->prefab_file);
    }
    out.EndArray();
    out.EndObject();
    out.StartObject();
    out.Key("Archetypes");
    out.StartArray();
    out.StartObject();
    // Global entities go under this key too. Their type list carries GlobalTag, and the round trip
    // below expects them back in the same archetypes under the same ids.
    out.Key("Local Entities");
    out.StartArray();
    for (const auto& a : archetypes) {
        // Instances and error entities are already written above. Templates are left out because a
        // scene that lists Prefab is refused, and they come back from their own files.
        if (a.get() == errors || a->HasComponents<PrefabInstance>() || a->HasComponents<Prefab>())
            continue;
        out.StartObject();
        out.Key("Archetype Name");
        out.Raw().String(a->name.c_str());
        out.Key("ComponentGUIDS");
        out.StartArray();
        for (const ecs::ComponentPool& p : a->componentArray.pools)
            out.Raw().Uint64(p.record->typeId);
        out.EndArray();
        out.Key("Entities");
        out.StartArray();
        for (ecs::EntityId id : a->entities)
            entity(*a, id);
        out.EndArray();
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    out.EndArray();
    out.EndObject();
    out.EndArray();
    // Copies the text into a string of its own, since the writer ends with this function.
    return std::string(out.GetText());
}

// Archetype names with their entities, templates included.
std::vector<std::pair<std::string, Ids>> Layout(const ecs::World& w) {
    std::vector<std::pair<std::string, Ids>> layout;
    for (const auto& a : w.archetypeMgr->archetypes)
        layout.emplace_back(a->name, a->entities);
    return layout;
}

// A rotation read over an equal value is stored negated (the rotation
// assignment's sign rule), so the first text written from a hand-written
// scene may differ from the next in the signs of rotations only; from there
// on the text is a fixed point.
TEST_F(SceneFilesTest, ASceneWrittenBackLoadsIntoTheSameWorldAndWritesTheSameText) {
    Load(WriteScene(kScene));
    const std::string first = WriteSceneOf(world);

    auto loadFresh = [&](const std::string& text, const char* name) {
        // Held by pointer because FileWorld gives its own address to the event channel when it is
        // built; a world that moved would leave that address stale.
        auto fresh = std::make_unique<FileWorld>();
        testing::internal::CaptureStderr();
        // This world has not loaded the door beforehand, so the template must be found through the
        // paths in the written text.
        LoadSceneFile(*fresh, dir.Write(name, text).string(), {});
        testing::internal::GetCapturedStderr();
        return fresh;
    };
    const auto second = loadFresh(first, "second.scene");
    // Checked before the texts: if names, ids or order differ, this shows it far more plainly than
    // two long strings would.
    EXPECT_EQ(Layout(*second), Layout(world));
    EXPECT_EQ(second->prefabMgr->instances, world.prefabMgr->instances);
    EXPECT_EQ(second->created, Ids{2100}); // only the template, loaded on demand
    // Compares the values with rotations brought to one sign, because the first world read its
    // rotations from the hand-written scene and the second from written text.
    EXPECT_EQ(WriteSceneOf(*second, true), WriteSceneOf(world, true));
    const std::string again = WriteSceneOf(*second);
    // Now without that help: the text of the second world, loaded into a third and written again,
    // must come out the same character for character.
    EXPECT_EQ(WriteSceneOf(*loadFresh(again, "third.scene")), again);
    // The text carries the values, not only the layout.
    EXPECT_NE(first.find("\"Entity Name\": \"front door\""), std::string::npos);
    // One value from an instance and one from an archetype entity. Without such checks a writer
    // that dropped the values everywhere could still pass the comparisons above.
    EXPECT_NE(first.find("\"Intensity\": 3.5"), std::string::npos);
    EXPECT_NE(first.find("gone.prefab"), std::string::npos);
}

} // namespace
