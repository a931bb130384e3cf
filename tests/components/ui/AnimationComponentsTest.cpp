/*
 * Fixes the reflected names, defaults, JSON form and copy behaviour of the components that fade,
 * scroll, blink and swap sprites, and of the row that feeds the gameplay HUD. The name and key
 * tables act as a file format: renaming or reordering a registered property fails them. Progress
 * that changes at run time is kept out of JSON, so separate tests check that assignment carries
 * it. The last test sends a filled row of most of these types through JSON and back.
 */
#include "components/ui/AnimationComponents.h"
#include "components/ui/HudDataComponent.h"

#include "components/gameplay/ComponentJson.h"
#include "components/ui/KeyLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;
using ui_test::Keys;
using Strings = std::vector<std::string>;

// Compares each type's reflected class name and its property names, in registration order.
// SpriteScrollComponent really is registered under "Sprite Hover Component", the same name as
// SpriteHoverComponent, so a lookup by that name alone cannot tell the two apart.
TEST(AnimationComponents, ReflectedNamesAndKeyLists) {
    struct Row {
        rttr::type type;
        const char* reflectedAs;
        Strings keys;
    };
    const Row rows[] = {
        {rttr::type::get<SpriteFadeComponent>(), "Sprite Fade Info",
         {"Fade In Duration", "Fade Out Duration", "Hold Duration", "Starting Alpha", "Ending Alpha"}},
        {rttr::type::get<SpriteFadeInComponent>(), "Sprite Fade In Component",
         {"Fade In Duration", "Hold", "Hold Duration", "Starting Alpha", "Ending Alpha"}},
        {rttr::type::get<SpriteFadeOutComponent>(), "Sprite Fade Out Component",
         {"Fade Out Duration", "Hold", "Hold Duration", "Starting Alpha", "Ending Alpha"}},
        {rttr::type::get<SpriteHoverComponent>(), "Sprite Hover Component",
         {"normal_sprite_handler", "normal_sprite_filename", "onHover_sprite_handler", "onHover_sprite_filename"}},
        {rttr::type::get<SpriteScrollComponent>(), "Sprite Hover Component",
         {"Starting Pos", "Ending Pos", "Previous Pos", "Sprite Starting Pos", "Duration"}},
        {rttr::type::get<ScrollComponent>(), "ScrollComponent",
         {"ScrollMaxY", "ScrollSpeed", "Duration", "Starting Y-axis", "Ending Y-axis"}},
        {rttr::type::get<LoadingScreenComponent>(), "Loading Screen", {"duration"}},
        {rttr::type::get<BlinkTransitionComponent>(), "BlinkTransitionComponent", {"TimesToBlink"}},
        {rttr::type::get<GameplayUIDataComponent>(), "GameplayUIDataComponent",
         {"showProgressBar", "progressBarLevel", "progressBarPosition", "showHyperDrive", "showAsteroidField",
          "showBlackout", "showHealth", "healthValue", "showTooltip", "tooltipTitle", "tooltipSubtitle",
          "tooltipDescription", "showObjective", "objectiveTitle", "objectiveSubtitle", "showSubtitle",
          "subtitleString"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.type.get_name(), row.reflectedAs);
        Strings keys;
        for (const rttr::property& p : row.type.get_properties())
            keys.emplace_back(p.get_name());
        // Whole lists are compared, so an extra, missing or moved property fails, not just a
        // renamed one.
        EXPECT_EQ(keys, row.keys) << row.reflectedAs;
    }
}

// A default fade-out goes from alpha 1 to 0, and lastAlpha begins at the starting value. Both
// one-way fades are checked for their hold flag: it is on by default for fade-out, and a file can
// turn it off for fade-in.
TEST(AnimationComponents, FadeOutDefaultsRunFromOneToZeroAndHold) {
    const SpriteFadeOutComponent out;
    EXPECT_EQ(out.fadeOutDuration, 1.0f);
    EXPECT_EQ(out.startingAlpha, 1.0f);
    EXPECT_EQ(out.endingAlpha, 0.0f);
    EXPECT_EQ(out.lastAlpha, 1.0f);
    EXPECT_TRUE(out.hold);
    EXPECT_EQ(out.holdDuration, 1.0f);
    SpriteFadeInComponent in;
    Read(in, R"({"Hold": false})");
    EXPECT_FALSE(in.hold);
    // Reading one key leaves the others alone, so the fade-in still ends at full alpha.
    EXPECT_EQ(in.endingAlpha, 1.0f);
    const SpriteFadeComponent fade;
    EXPECT_TRUE(fade.fadingIn);
    EXPECT_TRUE(fade.holdPending);
}

// The scroll and hover components share one reflected class name; each type
// record still reads into its own type.
TEST(AnimationComponents, SharedClassNameStillReadsByType) {
    SpriteScrollComponent scroll;
    // The text mixes in a key that belongs to the hover component. It is passed over, and the
    // whole number 4 is accepted for a float property.
    Read(scroll, R"({"Duration": 4, "Ending Pos": {"x": 10, "y": -5}, "normal_sprite_filename": "x.png"})");
    EXPECT_EQ(scroll.duration, 4.0f);
    EXPECT_EQ(scroll.endingPos, Vector2(10, -5));
    SpriteHoverComponent hover;
    // The reverse case: "Duration" means nothing to the hover component and must not stop the
    // filename after it from being read.
    Read(hover, R"({"Duration": 4, "normal_sprite_filename": "x.png"})");
    EXPECT_EQ(hover.normal_sprite_filename, "x.png");
    EXPECT_TRUE(components::IsUnsetHandle(hover.onHover_sprite_handler));
}

TEST(AnimationComponents, FadeRecordWritesOnlyItsUnmarkedProperties) {
    FadeComponent f;
    f.ActivateFade = true;
    f.FadeDuration = 2.0f;
    f.fadeInElpasedTime = 0.5f;
    JsonWriter w;
    // Writing the instance directly gives the bare properties, without the "Component Name" and
    // "GUID" that Write puts first. The elapsed time of 0.5 set above must not appear in the text.
    w.WriteObject(rttr::instance(f));
    EXPECT_EQ(w.GetText(), R"({
    "ActivateFade": true,
    "FadeDuration": 2.0
})");
    // The names are looked up as strings, so their spelling has to match the registration exactly,
    // "Elpased" included. Each of the four needs both marks: NO_SERIALIZE goes with their absence
    // from the text above, and NO_DRAW is a separate entry.
    for (const char* name : {"FadeInCompleted", "FadeOutCompleted", "fadeInElpasedTime", "fadeOutElpasedTime"}) {
        const rttr::property p = rttr::type::get<FadeComponent>().get_property(name);
        ASSERT_TRUE(p.is_valid()) << name;
        EXPECT_TRUE(p.get_metadata(std::string("NO_SERIALIZE")).is_valid()) << name;
        EXPECT_TRUE(p.get_metadata(std::string("NO_DRAW")).is_valid()) << name;
    }
}

// State and HoldTime are not among the reflected keys of BlinkTransitionComponent, which has only
// "TimesToBlink". A blink copied halfway through would start over if assignment dropped them.
TEST(AnimationComponents, CopiesCarryRunTimeProgress) {
    BlinkTransitionComponent blink;
    blink.State = 2;
    blink.TimesToBlink = 3;
    blink.HoldTime = 0.05f;
    BlinkTransitionComponent blinkCopy;
    blinkCopy = blink;
    EXPECT_EQ(blinkCopy.State, 2);
    EXPECT_EQ(blinkCopy.TimesToBlink, 3u);
    EXPECT_EQ(blinkCopy.HoldTime, 0.05f);

    SpriteHoverComponent hover;
    hover.onHover_sprite_filename = "hover.png";
    hover.onHover_sprite_handler = {3, 0, 0, {}};
    SpriteHoverComponent moved;
    // The moved-from row is not read again; what matters is that the filename and the handle
    // arrive together.
    moved = std::move(hover);
    EXPECT_EQ(moved.onHover_sprite_filename, "hover.png");
    EXPECT_EQ(moved.onHover_sprite_handler.Data1, 3u);
}

TEST(HudDataComponent, NewRowShowsNothingAndCopiesKeepPendingWork) {
    const GameplayUIDataComponent fresh;
    // A single true flag makes the whole expression true, so this one check covers all eight show
    // flags.
    EXPECT_FALSE(fresh.showProgressBar || fresh.showHyperDrive || fresh.showAsteroidField || fresh.showBlackout ||
                 fresh.showHealth || fresh.showTooltip || fresh.showObjective || fresh.showSubtitle);
    for (const std::string* s : {&fresh.tooltipTitle, &fresh.tooltipSubtitle, &fresh.tooltipDescription,
                                 &fresh.objectiveTitle, &fresh.objectiveSubtitle, &fresh.subtitleString})
        EXPECT_TRUE(s->empty());
    EXPECT_EQ(fresh.brokenObjectCount, 0);

    GameplayUIDataComponent data;
    // subtitleChanged and brokenObjectCount have no key in the reflected list, so a copy or move
    // is the only way shown here for them to reach another row. Losing them would drop work that
    // is still waiting.
    data.subtitleChanged = true;
    data.brokenObjectCount = 2;
    data.subtitleString = "Hull breach.";
    GameplayUIDataComponent copy;
    copy = data;
    EXPECT_TRUE(copy.subtitleChanged);
    EXPECT_EQ(copy.brokenObjectCount, 2);
    GameplayUIDataComponent moved;
    moved = std::move(data);
    EXPECT_TRUE(moved.subtitleChanged);
    EXPECT_EQ(moved.subtitleString, "Hull breach.");
}

// Rows are filled mostly with values unlike their defaults, so that a property which is skipped on
// writing or reading does not compare equal by luck.
TEST(AnimationComponents, WriteThenReadGivesEqualRows) {
    SpriteFadeComponent fade;
    fade.fadeInDuration = 0.5f;
    fade.fadeOutDuration = 2.0f;
    fade.holdDuration = 0.25f;
    fade.startingAlpha = 0.1f;
    fade.endingAlpha = 0.9f;
    ExpectWriteReadEqual(fade);

    SpriteFadeInComponent in;
    in.fadeInDuration = 3.0f;
    in.hold = false;
    // A hold duration of exactly zero has to survive as a real value and not be taken for an
    // absent one.
    in.holdDuration = 0.0f;
    in.startingAlpha = 0.2f;
    ExpectWriteReadEqual(in);

    SpriteFadeOutComponent out;
    out.fadeOutDuration = 0.75f;
    out.endingAlpha = 0.3f;
    ExpectWriteReadEqual(out);

    SpriteHoverComponent hover;
    hover.normal_sprite_handler = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    hover.normal_sprite_filename = "normal.png";
    hover.onHover_sprite_filename = "hover.png";
    ExpectWriteReadEqual(hover);

    SpriteScrollComponent scroll;
    scroll.startingPos = {1, 2};
    scroll.endingPos = {3, 4};
    scroll.previousPos = {5, 6};
    scroll.spriteStartingPos = {7, 8};
    scroll.duration = 9.0f;
    ExpectWriteReadEqual(scroll);

    ScrollComponent credits;
    credits.ScrollMaxY = 100.0f;
    credits.ScrollSpeed = 2.0f;
    credits.Duration = 60.0f;
    // A negative start checks that the sign is kept.
    credits.StartingY = -500.0f;
    credits.EndingY = 1500.0f;
    ExpectWriteReadEqual(credits);

    LoadingScreenComponent loading;
    loading.duration = 1.5f;
    ExpectWriteReadEqual(loading);

    BlinkTransitionComponent blink;
    // This is 2^40 - 1, or 1099511627775, which does not fit in 32 bits. Writing or reading the
    // count through a 32-bit integer would cut it short.
    blink.TimesToBlink = 0xFFFFFFFFFFull;
    ExpectWriteReadEqual(blink);

    GameplayUIDataComponent hud;
    // Three of the eight show flags are set and the rest stay false, so two flags that got mixed
    // up can show as a difference.
    hud.showProgressBar = hud.showHealth = hud.showSubtitle = true;
    hud.progressBarLevel = 2;
    hud.progressBarPosition = 0.4f;
    hud.healthValue = 73.5f;
    hud.tooltipTitle = "Water cube";
    hud.tooltipSubtitle = "Press F";
    hud.tooltipDescription = "Feeds the plants.";
    hud.objectiveTitle = "Fix the pipe";
    hud.objectiveSubtitle = "Engine room";
    hud.subtitleString = "Wake up.";
    ExpectWriteReadEqual(hud);
}

} // namespace
