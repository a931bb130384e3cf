/*
 * Exercises the type records of the built-in entity, prefab, transform and hierarchy components.
 * Most tests go through a record's function pointers, directly or by way of the Write and Read
 * helpers, and compare exact text or single members. The last test goes one level up and lets
 * ReadEntityComponents choose the records by GUID for a row in a real ComponentArray. Together
 * they pin down which members reach a file and which a file can change.
 */
#include "components/ComponentRecord.h"
#include "components/json/ReadEntityComponents.h"
#include "core/transform/TransformComponent.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentArray.h"
#include "ecs/ComponentMgr.h"
#include "ecs/Entity.h"

#include "components/gameplay/ComponentJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;

TEST(BuiltinRecords, EveryRecordCarriesItsFourOperationsInItsInspectorForm) {
    struct Row {
        const ecs::ComponentTypeRecord& record;
        bool ownPanel;
    };
    // Prefab is the one type here without a panel of its own, so its inspect pointer must be the
    // shared InspectNothing function. A newly added built-in component needs a row here to be
    // covered.
    const Row rows[] = {
        {ecs::RecordOf<EntityC>(), true},           {ecs::RecordOf<GlobalTag>(), true},
        {ecs::RecordOf<Prefab>(), false},           {ecs::RecordOf<PrefabInstance>(), true},
        {ecs::RecordOf<PrefabError>(), true},       {ecs::RecordOf<TransformComponent>(), true},
        {ecs::RecordOf<ParentComponent>(), true},   {ecs::RecordOf<ChildrenComponent>(), true},
    };
    for (const Row& row : rows) {
        // Names the record in a failure message, since the checks below read the same for each
        // row.
        SCOPED_TRACE(row.record.name);
        EXPECT_NE(row.record.write, nullptr);
        EXPECT_NE(row.record.writeIfChanged, nullptr);
        EXPECT_NE(row.record.read, nullptr);
        // Every record needs a callable inspect function, even one that shows nothing.
        ASSERT_NE(row.record.inspect, nullptr);
        EXPECT_EQ(row.record.inspect == &components::InspectNothing, !row.ownPanel);
    }
}

TEST(BuiltinRecords, OwnPanelsAreReachedThroughTheRecords) {
    // The panel lambdas capture nothing and can reach these counters only because they are static.
    static int entityHits = 0;
    static int transformHits = 0;
    entityHits = transformHits = 0; // the counters outlive one run of the test
    // Adding the id instead of counting calls shows that the right object arrives: one call with
    // id 5 gives 5.
    components::OwnInspector<EntityC>::panel = [](EntityC& c) { entityHits += static_cast<int>(c.m_EntityID); };
    components::OwnInspector<TransformComponent>::panel = [](TransformComponent&) { ++transformHits; };
    EntityC entity{5};
    TransformComponent transform;
    ecs::RecordOf<EntityC>().inspect(&entity);
    ecs::RecordOf<TransformComponent>().inspect(&transform);
    // The panels are static state shared by the whole test program, so they are cleared before the
    // checks and no later test runs these lambdas.
    components::OwnInspector<EntityC>::panel = nullptr;
    components::OwnInspector<TransformComponent>::panel = nullptr;
    EXPECT_EQ(entityHits, 5);
    EXPECT_EQ(transformHits, 1);
}

TEST(BuiltinRecords, BuiltinsWriteTheirReflectedMembersOnly) {
    EntityC entity{42};
    // Each single backslash in the path becomes two in the JSON text, which takes four in the
    // expected C++ literal.
    PrefabInstance instance{77, "Resources\\Prefabs\\Door.prefab"};
    // The key and path are filled in to show that they stay out of the text: only the component
    // name and GUID are written. The same goes for the path of PrefabError.
    Prefab prefab{9, "Resources/Prefabs/Door.prefab"};
    PrefabError error{"Resources/Prefabs/Missing.prefab"};
    GlobalTag global;
    struct Row {
        std::string written;
        const char* expected;
    };
    const Row rows[] = {
        {Write(entity), "{\n    \"Component Name\": \"Entity\",\n    \"GUID\": 10935769733047935027,\n"
                        "    \"m_EntityID\": 42\n}"},
        {Write(instance), "{\n    \"Component Name\": \"Prefab Instance\",\n    \"GUID\": 1764760224524805668,\n"
                          "    \"prefab_id\": 77,\n    \"prefab_file\": \"Resources\\\\Prefabs\\\\Door.prefab\"\n}"},
        {Write(prefab), "{\n    \"Component Name\": \"Prefab\",\n    \"GUID\": 1\n}"},
        {Write(error), "{\n    \"Component Name\": \"Prefab Error\",\n    \"GUID\": 2141690466331828311\n}"},
        {Write(global), "{\n    \"Component Name\": \"GlobalTag\",\n    \"GUID\": 10450649225490392426\n}"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.written, row.expected);
}

TEST(BuiltinRecords, BuiltinsReadBackWhatTheyWriteAndUnreflectedOnesKeepTheirRow) {
    ExpectWriteReadEqual(EntityC{2047});
    // This id is 18446744073709551600. Doubles near 2^64 lie 2048 apart, so a detour through
    // floating point would change it.
    ExpectWriteReadEqual(PrefabInstance{0xFFFFFFFFFFFFFFF0ull, "Resources/Prefabs/Cube.prefab"});

    EntityC entity;
    Read(entity, R"({"GUID": 10935769733047935027, "m_EntityID": 12})");
    EXPECT_EQ(entity.m_EntityID, 12u);
    PrefabInstance instance;
    // The record's read function is called directly and does not need a GUID in the object;
    // matching by GUID happens in ReadEntityComponents.
    Read(instance, R"({"prefab_id": 18446744073709551615, "prefab_file": "a.prefab"})");
    EXPECT_EQ(instance.prefab_id, 18446744073709551615ull);
    EXPECT_EQ(instance.prefab_file, "a.prefab");

    // Neither member is reflected, so the matching keys in the JSON are ignored and the values
    // already in the component survive. A write and read comparison could not show this, because
    // the members never appear in the text.
    Prefab prefab{9, "kept.prefab"};
    Read(prefab, R"({"key": 1, "path": "other.prefab"})");
    EXPECT_EQ(prefab.key, 9u);
    EXPECT_EQ(prefab.path, "kept.prefab");
    PrefabError error{"kept.prefab"};
    Read(error, R"({"path": "other.prefab"})");
    EXPECT_EQ(error.path, "kept.prefab");
}

TEST(BuiltinRecords, TransformFamilyReadsBackWhatItWrites) {
    // w below zero, so reading into a default row keeps the rotation's sign
    // and the second text matches the first.
    TransformComponent transform(Vector3(1.5f, -2.0f, 3.25f), Quaternion(0.0f, 0.6f, 0.0f, -0.8f),
                                 Vector3(2.0f, 0.5f, 1.0f));
    transform.UpdatePositionFromParent = false;
    ExpectWriteReadEqual(transform);
    ExpectWriteReadEqual(ParentComponent{17, false});
    // A list of ids needs the same full 64-bit range as a single one, hence the maximum value at
    // the end.
    ExpectWriteReadEqual(ChildrenComponent{{3, 2559, 0xFFFFFFFFFFFFFFFFull}});

    // ExpectWriteReadEqual compares only texts and would miss a member that is never written.
    // Comparing the members one by one closes that gap.
    TransformComponent read;
    Read(read, Write(transform));
    EXPECT_EQ(read.Position, transform.Position);
    EXPECT_EQ(read.Rotation, transform.Rotation);
    EXPECT_EQ(read.Scale, transform.Scale);
    EXPECT_FALSE(read.UpdatePositionFromParent);
    // Unreflected members come from the row, not the file.
    EXPECT_TRUE(read.Dirty);
    // The matrix still has its default value: reading sets position, rotation and scale but does
    // not compute the world matrix from them.
    EXPECT_EQ(read.WorldMatrix, Matrix4x4{});

    ParentComponent parent;
    Read(parent, Write(ParentComponent{17, false}));
    EXPECT_EQ(parent.m_ParentID, 17u);
    EXPECT_FALSE(parent.m_NewChild);
    ChildrenComponent children;
    Read(children, Write(ChildrenComponent{{3, 2559, 0xFFFFFFFFFFFFFFFFull}}));
    EXPECT_EQ(children.m_ChildrenID, (std::vector<std::uint64_t>{3, 2559, 0xFFFFFFFFFFFFFFFFull}));
}

TEST(BuiltinRecords, WriteIfChangedWritesOnlyADifferingComponent) {
    const ecs::ComponentTypeRecord& r = ecs::RecordOf<PrefabInstance>();
    const PrefabInstance reference{5, "a.prefab"};
    JsonWriter same;
    // Passing the same object twice is the simplest equal pair, and the writer must stay
    // completely empty, without even an opening brace.
    r.writeIfChanged(r.name, r.typeId, &reference, &reference, same);
    EXPECT_EQ(same.GetText(), "");
    const PrefabInstance other{5, "b.prefab"};
    JsonWriter changed;
    r.writeIfChanged(r.name, r.typeId, &reference, &other, changed);
    // A difference in prefab_file alone brings out the whole object, including the unchanged
    // prefab_id, exactly as an unconditional write would.
    EXPECT_EQ(changed.GetText(), Write(other));
}

// An entity row with the real identity and prefab components: a file can fill
// its prefab link and transform but never its own id.
TEST(BuiltinRecords, EntityReadingNeverWritesTheIdentityOrPrefabComponents) {
    ecs::ComponentMgr mgr;
    mgr.RegisterComponent<EntityC>();
    mgr.RegisterComponent<GlobalTag>();
    mgr.RegisterComponent<Prefab>();
    mgr.RegisterComponent<PrefabInstance>();
    mgr.RegisterComponent<PrefabError>();
    mgr.RegisterComponent<TransformComponent>();
    ecs::ComponentArray array;
    // EntityC is not listed but is still present in the row, as the check of its id below relies
    // on.
    array.Init<GlobalTag, Prefab, PrefabInstance, TransformComponent>(mgr);
    ecs::Entity entity;
    entity.id = 2050;
    array.AddEntity(entity);
    // The row exists only after AddEntity. The value 31 differs from the 8 in the file, so an
    // overwrite would show.
    array.Get<Prefab>(entity.row)->key = 31;

    rapidjson::Document d;
    d.Parse(R"([
        {"Component Name": "Entity", "GUID": 10935769733047935027, "m_EntityID": 3},
        {"Component Name": "Prefab", "GUID": 1, "key": 8},
        {"Component Name": "Prefab Instance", "GUID": 1764760224524805668, "prefab_id": 31,
         "prefab_file": "Door.prefab"},
        {"Component Name": "TransformComponent", "GUID": 17895600127133277404,
         "Position": {"x": 4.0, "y": 5.0, "z": 6.0}}
    ])");
    ASSERT_FALSE(d.HasParseError());
    ReadEntityComponents(array, entity, d);

    // EntityC's id is a reflected member that its record can read, as an earlier test does, so
    // only the rule in ReadEntityComponents protects it here. Prefab's key is protected twice,
    // since it is not reflected either.
    EXPECT_EQ(array.Get<EntityC>(entity.row)->m_EntityID, 2050u);
    EXPECT_EQ(array.Get<Prefab>(entity.row)->key, 31u);
    EXPECT_EQ(array.Get<PrefabInstance>(entity.row)->prefab_id, 31u);
    EXPECT_EQ(array.Get<PrefabInstance>(entity.row)->prefab_file, "Door.prefab");
    EXPECT_EQ(array.Get<TransformComponent>(entity.row)->Position, Vector3(4.0f, 5.0f, 6.0f));
}

} // namespace
