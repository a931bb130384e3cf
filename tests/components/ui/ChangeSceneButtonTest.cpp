/*
 * Checks the registry record of the scene button, its default JSON, and how scene texts turn into
 * scene values.
 */
#include "components/ui/ChangeSceneButton.h"

#include "components/gameplay/ComponentJson.h"

#include <gtest/gtest.h>

namespace {

using gameplay_test::Read;
using gameplay_test::Write;

TEST(ChangeSceneButton, RecordDefaultsAndSceneTexts) {
    const ecs::ComponentTypeRecord& r = ecs::RecordOf<ChangeSceneButton>();
    EXPECT_EQ(r.kind, ecs::ComponentKind::Data);
    // This is the same number as the decimal "GUID" in the JSON below. The JSON takes the record's
    // name, not the reflected class name, which differs.
    EXPECT_EQ(r.typeId, 0x8021DB9EA7758F81ull);
    EXPECT_STREQ(r.name, "Change Scene Button");
    EXPECT_EQ(rttr::type::get<ChangeSceneButton>().get_name(), "Game Start Component");
    EXPECT_EQ(Write(ChangeSceneButton{}), R"({
    "Component Name": "Change Scene Button",
    "GUID": 9232902185547042689,
    "Game scene file": "_Null",
    "Delay": 1.0
})");
    ChangeSceneButton b;
    Read(b, R"({"Game scene file": "CreditRoll", "Delay": 0.5})");
    EXPECT_EQ(b.scene, Tarnex::SceneManager::CreditRoll);
    EXPECT_EQ(b.delay, 0.5f);
    gameplay_test::ExpectWriteReadEqual(b);
    // Reads into the row that already holds CreditRoll, so a reset to the default would be
    // noticed.
    Read(b, R"({"Game scene file": "Nowhere"})");
    EXPECT_EQ(b.scene, Tarnex::SceneManager::CreditRoll) << "an unknown text keeps the value";
}

} // namespace
