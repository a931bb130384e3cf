/*
 * HUD texts, bars and panels are checked against a gameplay record that the tests fill by hand.
 * The system copies the record into tagged UI entities on each update and sizes panels from text
 * measurements, which the tests supply in place of a renderer. Subtitles need a fixed order: an
 * update notices the new line, a separate call copies it, and an update after the measurement
 * places it. The formatting helpers are tested on their own, without a world.
 */
#include "game/ui/GameUISystem.h"
#include "game/ui/HudText.h"

#include "SceneTestWorld.h"
#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using scenetest::UiWorld;

// The fraction is cut off, not rounded: 0.999 is 99.9 percent and shows 99%, and -0.257 shows
// -25%, not -26%. A value that is not a number shows as 0%.
TEST(HudText, PercentagesTruncateTowardZero) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.999f, "99%"}, {0.355f, "35%"}, {1.0f, "100%"}, {0.456f, "45%"}, {0.0f, "0%"},
                 {-0.257f, "-25%"}, {std::numeric_limits<float>::quiet_NaN(), "0%"}};
    for (const auto& c : cases)
        EXPECT_EQ(Tarnex::PercentageText(c.value), c.text) << c.value;
}

// Two digits is a minimum width, so 120 keeps all three. Zero and negative counts give an empty
// text.
TEST(HudText, TheBurstCounterHasTwoDigitsZeroPadded) {
    const struct {
        int count;
        const char* text;
    } cases[] = {{-3, ""}, {0, ""}, {1, "01"}, {3, "03"}, {12, "12"}, {120, "120"}};
    for (const auto& c : cases)
        EXPECT_EQ(Tarnex::BurstCounterText(c.count), c.text) << c.count;
}

struct HudWorld : UiWorld {
    GameUISystem* hud = nullptr;
    HudWorld() { hud = systemMgr->RegisterSystem<GameUISystem>(); }

    // Makes an empty text whose size is already measured. The active argument goes to the entity
    // itself, not to its UIComponent, whose own flag the system shows and hides.
    template <class Tag>
    ecs::EntityId Text(Vector2 measured, bool active = true) {
        const ecs::EntityId id = Make<UIComponent, TextComponent, Tag>([&](UIComponent&, TextComponent& t, Tag&) {
            t.text = "";
            t.textSize = measured;
        });
        entityMgr->GetEntity(id)->active = active;
        return id;
    }
    template <class Tag>
    ecs::EntityId Sprite() {
        return Make<UIComponent, SpriteComponent, Tag>();
    }
    ecs::EntityId Data() { return Make<GameplayUIDataComponent>(); }
};

// The panel takes the widest active line, 250, plus 100, giving 350. Its height is three lines of
// 30 plus 100, giving 190. Had the inactive line counted, the panel would be far larger.
TEST(GameUISystem, TooltipAndObjectivePanelsAreSizedFromTheirMeasuredTexts) {
    HudWorld w;
    const ecs::EntityId data = w.Data();
    w.Text<TooltipTitleTag>({80.0f, 30.0f});
    w.Text<TooltipInfoTag>({250.0f, 30.0f});
    w.Text<TooltipHintTag>({120.0f, 30.0f});
    w.Text<TooltipHintTag>({900.0f, 900.0f}, false); // an inactive line counts for nothing
    const ecs::EntityId tooltip = w.Sprite<TooltipSpriteTag>();
    w.Text<ObjectiveTitleTag>({0.0f, 0.0f});
    w.Text<ObjectiveListTag>({0.0f, 0.0f});
    const ecs::EntityId objective = w.Sprite<ObjectiveSpriteTag>();
    auto& d = w.Get<GameplayUIDataComponent>(data);
    d.showTooltip = true;
    d.tooltipTitle = "Water Cube";

    w.hud->Update();
    const Vector4& t = w.Get<UIComponent>(tooltip).Vector;
    EXPECT_EQ(Vector2(t.z, t.w), Vector2(350.0f, 190.0f));
    EXPECT_TRUE(w.Get<UIComponent>(tooltip).active);
    const Vector4& o = w.Get<UIComponent>(objective).Vector;
    // Texts of no size still give a panel of 200 by 100, and it is sized even while it is hidden.
    EXPECT_EQ(Vector2(o.z, o.w), Vector2(200.0f, 100.0f));
    EXPECT_FALSE(w.Get<UIComponent>(objective).active);
}

TEST(GameUISystem, BarsPercentagesIconsAndTheBurstCounterFollowTheRecord) {
    HudWorld w;
    const ecs::EntityId data = w.Data();
    const ecs::EntityId health = w.Text<ShipHealthTextTag>({});
    const ecs::EntityId healthBar = w.Make<UIComponent, SliderComponent, ShipHealthSliderTag>();
    const ecs::EntityId progress = w.Text<ShipProgressTextTag>({});
    const ecs::EntityId counter = w.Text<PipeBurstTextTag>({});
    const ecs::EntityId icon = w.Sprite<PipeBurstSpriteTag>();
    const ecs::EntityId blackout = w.Sprite<BlackoutTag>();
    // This reference is kept across the updates, so the second half of the test changes the same
    // record that the system reads.
    auto& d = w.Get<GameplayUIDataComponent>(data);
    d.showHealth = true;
    d.healthValue = 0.999f;
    d.showProgressBar = false;
    d.progressBarPosition = 0.456f;
    d.showObjective = true;
    d.brokenObjectCount = 12;

    w.hud->Update();
    EXPECT_EQ(w.Get<TextComponent>(health).text, "99%");
    EXPECT_TRUE(w.Get<TextComponent>(health).textChanged); // a new text is measured again
    // The bar takes the exact value; only the text is cut to whole percents.
    EXPECT_EQ(w.Get<SliderComponent>(healthBar).value, 0.999f);
    // A hidden text is still kept up to date, so it is right as soon as it is shown.
    EXPECT_EQ(w.Get<TextComponent>(progress).text, "45%");
    EXPECT_FALSE(w.Get<UIComponent>(progress).active);
    EXPECT_EQ(w.Get<TextComponent>(counter).text, "12");
    EXPECT_TRUE(w.Get<UIComponent>(icon).active);
    EXPECT_FALSE(w.Get<UIComponent>(blackout).active);

    // No burst pipes: the counter empties but keeps its visibility; the icon hides.
    d.brokenObjectCount = 0;
    d.showObjective = false;
    w.hud->Update();
    EXPECT_EQ(w.Get<TextComponent>(counter).text, "");
    EXPECT_TRUE(w.Get<UIComponent>(counter).active);
    EXPECT_FALSE(w.Get<UIComponent>(icon).active);
}

// The line is measured only after its text is copied, so it cannot be placed in the frame that
// first sees it. The panel must stay hidden until then, or it would show with no text and the
// wrong size.
TEST(GameUISystem, ANewSubtitleIsCopiedAfterTheUpdateAndPlacedOnceMeasured) {
    HudWorld w;
    const ecs::EntityId data = w.Data();
    const ecs::EntityId line = w.Text<SubtitleTextTag>({0.0f, 0.0f});
    const ecs::EntityId panel = w.Sprite<SubtitleSpriteTag>();
    auto& d = w.Get<GameplayUIDataComponent>(data);
    d.showSubtitle = true;
    d.subtitleString = "Wake up, engineer.";
    w.Get<UIComponent>(panel).active = false;

    w.hud->Update(); // sees the difference only
    EXPECT_TRUE(d.subtitleChanged);
    EXPECT_EQ(w.Get<TextComponent>(line).text, "");
    EXPECT_FALSE(w.Get<UIComponent>(panel).active);

    w.hud->UpdateSubtitleText(); // copies and asks for a measurement
    EXPECT_EQ(w.Get<TextComponent>(line).text, "Wake up, engineer.");
    EXPECT_TRUE(w.Get<TextComponent>(line).textChanged);
    EXPECT_FALSE(d.subtitleChanged);

    w.Get<TextComponent>(line).textSize = Vector2(400.0f, 40.0f); // what the renderer measured
    w.hud->Update();
    const UIComponent& placed = w.Get<UIComponent>(line);
    // Half the measured width, 400 / 2, is taken to the left of the centre, which gives -200.
    EXPECT_EQ(placed.Vector, Vector4(-200.0f, 200.0f, 0.0f, 0.0f));
    EXPECT_EQ(placed.SortOrder, 50.0f);
    const UIComponent& backing = w.Get<UIComponent>(panel);
    EXPECT_TRUE(backing.active);
    // The panel is centred and larger than the text: 400 + 50 wide and 40 + 30 high.
    EXPECT_EQ(backing.Vector, Vector4(0.0f, 210.0f, 450.0f, 70.0f));
    EXPECT_EQ(backing.SortOrder, 40.0f) << "the backing panel is drawn under its line, not over it";
}

// An inactive game must not even create the record. The first active update creates it and leaves
// the texts alone; the second reads its default health of 0 and writes 0%.
TEST(GameUISystem, WithoutARecordTheFirstActiveFrameMakesOneAndAnInactiveGameChangesNothing) {
    HudWorld w;
    const ecs::EntityId health = w.Text<ShipHealthTextTag>({});
    SetGameActive(false);
    w.hud->Update();
    ecs::QueryFilter filter;
    ecs::SetSignatureBits<GameplayUIDataComponent>(filter.required);
    EXPECT_TRUE(w.archetypeMgr->Query(filter).empty());

    SetGameActive(true);
    w.hud->Update();
    const auto found = w.archetypeMgr->Query(filter);
    // The query returns archetypes, not entities, so one archetype and one entity in it are
    // checked separately.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, "GameplayUIData");
    EXPECT_EQ(found[0]->entities.size(), 1u);
    EXPECT_EQ(w.Get<TextComponent>(health).text, ""); // served from the next frame
    w.hud->Update();
    EXPECT_EQ(w.Get<TextComponent>(health).text, "0%");
}

} // namespace
