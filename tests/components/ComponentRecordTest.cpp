/*
 * Registers three small components through VEL_COMPONENT, one for each inspector form used here,
 * and checks the record that ecs::RecordOf returns for them. The tests call write, writeIfChanged,
 * read and inspect through the record, handing it the row's address, as code that does not know
 * the component's type would. Reading and writing go by the properties registered with rttr.
 * Inspecting goes through panel hooks kept in globals, which the last test installs and then
 * clears again.
 */
#include "components/ComponentRecord.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rttr/registration>

namespace {

struct RecordProbe {
    float value = 1.5f;
};
struct ProbeTag {};
struct OwnPanelProbe {
    int hits = 0;
};

} // namespace

VEL_COMPONENT(RecordProbe, ecs::ComponentKind::Engine, 0xF859F1802C36DCDDull, "Record Probe",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ProbeTag, ecs::ComponentKind::Tag, 0x8000000000000001ull, "Probe Tag", components::InspectorForm::None);
VEL_COMPONENT(OwnPanelProbe, ecs::ComponentKind::Data, 42, "Own Panel Probe", components::InspectorForm::Own);

RTTR_REGISTRATION {
    rttr::registration::class_<RecordProbe>("Probe").property("value", &RecordProbe::value);
    rttr::registration::class_<ProbeTag>("ProbeTag");
}

namespace {

rapidjson::Document Parse(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    return d;
}

TEST(ComponentRecord, HoldsKindIdSizeNameAndAllFourOperations) {
    const ecs::ComponentTypeRecord& r = ecs::RecordOf<RecordProbe>();
    EXPECT_EQ(r.kind, ecs::ComponentKind::Engine);
    EXPECT_EQ(r.typeId, 0xF859F1802C36DCDDull);
    EXPECT_EQ(r.size, sizeof(RecordProbe));
    EXPECT_EQ(r.index, ecs::kUnassignedComponentIndex);
    EXPECT_EQ(r.reserved, 0u);
    EXPECT_STREQ(r.name, "Record Probe");
    EXPECT_NE(r.write, nullptr);
    EXPECT_NE(r.writeIfChanged, nullptr);
    EXPECT_NE(r.read, nullptr);
    EXPECT_NE(r.inspect, nullptr);
    EXPECT_EQ(ecs::RecordOf<ProbeTag>().size, 1u);
}

TEST(ComponentRecord, OperationsWriteAndReadThroughTheRecord) {
    const ecs::ComponentTypeRecord& r = ecs::RecordOf<RecordProbe>();
    RecordProbe probe;
    // Only value matches a property; the name and id members in the text are passed over, and the
    // integer 4 is converted to float.
    r.read(&probe, Parse(R"({"Component Name": "x", "GUID": 1, "value": 4})"));
    EXPECT_EQ(probe.value, 4.0f);

    JsonWriter w;
    r.write(r.name, r.typeId, &probe, w);
    EXPECT_EQ(w.GetText(), "{\n    \"Component Name\": \"Record Probe\",\n    \"GUID\": 17895600127133277405,\n"
                           "    \"value\": 4.0\n}");

    JsonWriter same;
    RecordProbe reference;
    reference.value = 4.0f;
    // Both rows hold 4.0, so nothing differs and the writer stays empty, without even the name and
    // id.
    r.writeIfChanged(r.name, r.typeId, &reference, &probe, same);
    EXPECT_EQ(same.GetText(), "");
}

TEST(ComponentRecord, TagWritesNameAndIdOnlyAndReadingLeavesItsByte) {
    const ecs::ComponentTypeRecord& r = ecs::RecordOf<ProbeTag>();
    JsonWriter w;
    ProbeTag tag;
    r.write(r.name, r.typeId, &tag, w);
    EXPECT_EQ(w.GetText(), "{\n    \"Component Name\": \"Probe Tag\",\n    \"GUID\": 9223372036854775809\n}");

    // A tag has size 1 but no data, so its byte must survive a read; 0xA5 would show a read that
    // zeroes the row.
    unsigned char row = 0xA5;
    r.read(&row, Parse(R"({"GUID": 1, "x": 3})"));
    EXPECT_EQ(row, 0xA5);
}

TEST(ComponentRecord, InspectFollowsTheFormAndDoesNothingUntilAPanelIsInstalled) {
    RecordProbe probe;
    OwnPanelProbe own;
    ProbeTag tag;
    ecs::RecordOf<RecordProbe>().inspect(&probe);
    ecs::RecordOf<OwnPanelProbe>().inspect(&own);
    EXPECT_EQ(ecs::RecordOf<ProbeTag>().inspect, &components::InspectNothing);

    // Static, so the lambda below can reach it without a capture; it starts as void, so a panel
    // that never ran would fail the check.
    static rttr::type seen = rttr::type::get<void>();
    components::g_ReflectedPanel = [](rttr::instance i) { seen = i.get_derived_type(); };
    components::OwnInspector<OwnPanelProbe>::panel = [](OwnPanelProbe& c) { ++c.hits; };
    ecs::RecordOf<RecordProbe>().inspect(&probe);
    ecs::RecordOf<OwnPanelProbe>().inspect(&own);
    ecs::RecordOf<ProbeTag>().inspect(&tag);
    // The hooks are globals and must not stay installed for later tests.
    components::g_ReflectedPanel = nullptr;
    components::OwnInspector<OwnPanelProbe>::panel = nullptr;

    EXPECT_EQ(seen, rttr::type::get<RecordProbe>());
    EXPECT_EQ(own.hits, 1);
}

} // namespace
