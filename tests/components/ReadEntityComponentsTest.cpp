/*
 * Feeds JSON arrays of component objects to ReadEntityComponents and checks which parts of one
 * entity's row change. The fixture builds an array with two entities, and ReadText parses a text
 * and applies it to the second. Probe components of the identity and prefab kinds show what a file
 * may not overwrite, and the first entity's row shows that writes stay in their own row.
 */
#include "components/json/ReadEntityComponents.h"

#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/engine/TimerComponent.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentArray.h"
#include "ecs/ComponentMgr.h"
#include "ecs/Entity.h"

#include <gtest/gtest.h>
#include <rttr/registration>

namespace {

// Reflected components of the identity and prefab kinds, so that only the
// kind keeps a file from writing them.
struct IdentityProbe {
    int value = 1;
};
struct PrefabProbe {
    int value = 2;
};

} // namespace

VEL_COMPONENT(IdentityProbe, ecs::ComponentKind::Identity, 0x1111000000000001ull, "Identity Probe",
              components::InspectorForm::None);
VEL_COMPONENT(PrefabProbe, ecs::ComponentKind::Prefab, 0x1111000000000002ull, "Prefab Probe",
              components::InspectorForm::None);

RTTR_REGISTRATION {
    rttr::registration::class_<IdentityProbe>("IdentityProbe").property("value", &IdentityProbe::value);
    rttr::registration::class_<PrefabProbe>("PrefabProbe").property("value", &PrefabProbe::value);
}

namespace {

class ReadEntityComponentsTest : public testing::Test {
protected:
    void SetUp() override {
        mgr.RegisterComponent<EntityC>();
        mgr.RegisterComponent<IdentityProbe>();
        mgr.RegisterComponent<PrefabProbe>();
        mgr.RegisterComponent<Name>();
        mgr.RegisterComponent<TimerComponent>();
        // MeshComponent is known to the manager but left out of Init, so the array holds none.
        // EntityC is not named there either, yet every row has one.
        mgr.RegisterComponent<MeshComponent>();
        array.Init<Name, TimerComponent, IdentityProbe, PrefabProbe>(mgr);
        // Ids are set before AddEntity, which carries them into each row's EntityC. Adding the
        // other entity first keeps the tested one out of the first row.
        other.id = 3;
        entity.id = 7;
        array.AddEntity(other);
        array.AddEntity(entity);
    }

    void ReadText(const char* json) {
        rapidjson::Document d;
        d.Parse(json);
        // A failed ASSERT only leaves this helper, not the calling test, and it needs a function
        // returning void.
        ASSERT_FALSE(d.HasParseError());
        ReadEntityComponents(array, entity, d);
    }

    ecs::ComponentMgr mgr;
    ecs::ComponentArray array;
    ecs::Entity other;
    ecs::Entity entity;
};

TEST_F(ReadEntityComponentsTest, FillsTheEntitysRowInFileOrderAndSkipsWhatItMayNotWrite) {
    // Elements that are no object, lack a GUID or have an unknown one are skipped without stopping
    // the rest. Both Name entries carry the same id: -3291821408738991754 plus 2^64 is
    // 15154922664970559862. The later one wins.
    ReadText(R"([
        {"Component Name": "Timer Component", "GUID": 6504636392267117859, "Fixed DT": 0.5},
        5,
        {"GUID": 5361722774042785283, "Active": false},
        {"GUID": 123, "value": 1},
        {"value": 1},
        {"GUID": 1229764173248856065, "value": 9},
        {"GUID": 1229764173248856066, "value": 9},
        {"GUID": -3291821408738991754, "Entity Name": "first"},
        {"GUID": 15154922664970559862, "Entity Name": "second"}
    ])");
    EXPECT_EQ(array.Get<TimerComponent>(entity.row)->FixedDT, 0.5f);
    EXPECT_EQ(array.Get<Name>(entity.row)->EntityName, "second");
    // The ids ending in 065 and 066 are the probes' hexadecimal ids in decimal, so both entries do
    // match a component, yet the offered 9 is refused.
    EXPECT_EQ(array.Get<IdentityProbe>(entity.row)->value, 1);
    EXPECT_EQ(array.Get<PrefabProbe>(entity.row)->value, 2);
    EXPECT_EQ(array.Get<EntityC>(entity.row)->m_EntityID, 7u);
    // The other entity's row is untouched.
    EXPECT_EQ(array.Get<TimerComponent>(other.row)->FixedDT, 1.0f / 60.0f);
    EXPECT_EQ(array.Get<Name>(other.row)->EntityName, "Entity");
}

TEST_F(ReadEntityComponentsTest, NotAnArrayOrAnEntityWithoutARowReadsNothing) {
    ReadText(R"({"GUID": 6504636392267117859, "Fixed DT": 0.5})");
    // This entity was never added to the array, so it owns no row. Both real rows are checked
    // afterwards, in case its default row value points at one of them.
    ecs::Entity stray;
    stray.id = 9;
    rapidjson::Document d;
    d.Parse(R"([{"GUID": 6504636392267117859, "Fixed DT": 0.5}])");
    ReadEntityComponents(array, stray, d);
    EXPECT_EQ(array.Get<TimerComponent>(entity.row)->FixedDT, 1.0f / 60.0f);
    EXPECT_EQ(array.Get<TimerComponent>(other.row)->FixedDT, 1.0f / 60.0f);
}

} // namespace
