// Registration enters the editor's panels into the component type records:
// every type's inspect operation draws its panel, but for the prefab marker
// and the objective step components, which have none.

#include "components/story/StepComponents.h"
#include "ecs/BuiltinComponents.h"
#include "ecs/ComponentMgr.h"
#include "ecs/World.h"
#include "editor/HeadlessImGui.h"
#include "registration/ComponentRegistration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Draws one row of every registered component type in a headless ImGui frame and holds the text it
// yields against the set of types expected to stay silent.
TEST(InspectorRecordsTest, AfterRegistrationEveryComponentTypeButPrefabAndTheStepsDrawsAPanel) {
    ecs::World world;
    world.Init();
    registration::RegisterAllComponents(*world.componentMgr);
    const std::set<const ecs::ComponentTypeRecord*> silent{
        &ecs::RecordOf<Prefab>(), &ecs::RecordOf<StartOfLeg1Component>(), &ecs::RecordOf<AiBriefComponent>(),
        &ecs::RecordOf<FixPipe1Component>(), &ecs::RecordOf<FixPipe2Component>(), &ecs::RecordOf<FixPipe3Component>(),
        &ecs::RecordOf<FixPipe4Component>(), &ecs::RecordOf<CreateFuelCubeForHyperDriveComponent>(),
        &ecs::RecordOf<EndOfLeg1Component>(), &ecs::RecordOf<L2StartComponent>(), &ecs::RecordOf<L2BlackoutComponent>(),
        &ecs::RecordOf<L2InterludeComponent>(), &ecs::RecordOf<L2AsteroidComponent>(), &ecs::RecordOf<L2EndComponent>(),
        &ecs::RecordOf<EndingComponent>(), &ecs::RecordOf<GameOverComponent>(), &ecs::RecordOf<GameCompletedComponent>()};
    // A set keeps one copy of equal pointers, so a type entered twice, or two types sharing a
    // record, would leave fewer than 17 entries.
    ASSERT_EQ(silent.size(), 17u);

    editortest::HeadlessImGui imgui;
    std::size_t drawn = 0;
    for (const auto& [typeId, record] : world.componentMgr->typeRecords) {
        // A fresh pool for each type gives inspect a row to draw without any entity in the world.
        ecs::ComponentPool pool = world.componentMgr->FindCreator(typeId)->CreatePool();
        const std::string shown = imgui.Frame([&] { record->inspect(pool.Row(0)); });
        EXPECT_EQ(shown.empty(), silent.count(record) == 1) << record->name << ": " << shown;
        drawn += shown.empty() ? 0 : 1;
    }
    // Pins the total as well: 123 types must draw, so a newly registered component type with a
    // panel has to raise the 140, and an empty record list cannot pass.
    EXPECT_EQ(drawn, 140u - 17u);
}

} // namespace
