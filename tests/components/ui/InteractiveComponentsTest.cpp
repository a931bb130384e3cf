/*
 * Covers the components a player acts on: buttons, sliders, check boxes, page switches and
 * controller selection. Buttons take their ids from a counter shared by the whole process, so the
 * tests that depend on drawn ids set it first. The other tests fix the JSON keys, the defaults,
 * and the run-time state that assignment must carry because JSON leaves it out. ObjectKeys, Keys
 * and EnumTexts supply the lists to compare.
 */
#include "components/ui/InteractiveComponents.h"

#include "components/gameplay/ComponentJson.h"
#include "components/ui/KeyLists.h"
#include "ecs/ComponentPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;
using ui_test::Keys;
using Strings = std::vector<std::string>;

// Constructing a button draws the next id, so each temporary here moves the counter on by one.
// After 255 it goes to 1 and skips 0.
TEST(ButtonComponent, IdsRunFrom1To255AndWrapTo1) {
    ButtonComponent::SetNextId(1);
    EXPECT_EQ(ButtonComponent().id, 1);
    ButtonComponent::SetNextId(255);
    EXPECT_EQ(ButtonComponent().id, 255);
    EXPECT_EQ(ButtonComponent().id, 1) << "0 is never drawn";
    EXPECT_EQ(ButtonComponent().id, 2);
}

// Creating the pool constructs all 128 rows at once, and each one draws an id even though no
// entity uses it yet. Starting at 10, rows 0 to 127 get 10 to 137 and the counter stops at 138.
TEST(ButtonComponent, ANewPoolDrawsOneIdPerRow) {
    ButtonComponent::SetNextId(10);
    ecs::ComponentCreator<ButtonComponent> creator;
    ecs::ComponentPool pool = creator.CreatePool();
    EXPECT_EQ(ButtonComponent::PeekNextId(), 10 + 128);
    // Row gives untyped storage, so the cast must name the type that the pool was created for.
    EXPECT_EQ(reinterpret_cast<ButtonComponent*>(pool.Row(0))->id, 10);
    EXPECT_EQ(reinterpret_cast<ButtonComponent*>(pool.Row(127))->id, 137);
}

// A button keeps its id, state and hover flag when its row is copied or
// moved (an archetype change moves it into another pool's row).
TEST(ButtonComponent, CopyAndMoveCarryEveryMember) {
    ButtonComponent source;
    // Replaces the id drawn on construction. The targets below draw ids of their own, so finding
    // 42 in them proves that assignment overwrote those.
    source.id = 42;
    source.hoverEntered = true;
    source.SetState(ButtonComponent::kHovered | ButtonComponent::kPressed);
    ButtonComponent copied;
    copied = source;
    ButtonComponent moved;
    moved = std::move(source);
    for (const ButtonComponent* b : {&copied, &moved}) {
        EXPECT_EQ(b->id, 42);
        EXPECT_TRUE(b->hoverEntered);
        EXPECT_TRUE(b->IsHovered());
        EXPECT_TRUE(b->IsPressed());
    }
    ButtonComponent idle;
    // Held and released use other bits than hovered and pressed, so setting both must leave the
    // two queries false.
    idle.SetState(ButtonComponent::kHeld | ButtonComponent::kReleased);
    EXPECT_FALSE(idle.IsHovered());
    EXPECT_FALSE(idle.IsPressed());
}

TEST(ButtonComponent, OnlyTheIdIsInFiles) {
    ButtonComponent b;
    b.id = 200;
    // A state other than zero shows that it is left out of the text because it is not reflected,
    // not because it is at its default.
    b.state = 7;
    EXPECT_EQ(Write(b), R"({
    "Component Name": "Button Component",
    "GUID": 14520594094370741086,
    "id": 200
})");
    ButtonComponent read;
    Read(read, R"({"id": 9})");
    EXPECT_EQ(read.id, 9);
}

TEST(SliderComponent, GoldenKeysWithBothOffsetsTwice) {
    // "startOffset" and "endOffset" are registered twice and so are written twice. ObjectKeys
    // walks the members in order and keeps duplicates, where a lookup by name would hide the
    // second pair.
    EXPECT_EQ(ui_test::ObjectKeys(Write(SliderComponent{})),
              (Strings{"Component Name", "GUID", "backgroundHandle", "backgroundColor", "fillHandle", "fillColor", "handleHandle",
                       "handleColor", "handleFileName", "backgroundFileName", "fillFileName", "glowHandle",
                       "glowFileName", "flikHandle", "flikFileName", "startOffset", "endOffset", "value",
                       "yOffset", "startOffset", "endOffset", "preserveAspect", "holoEffect", "dispEffect",
                       "colorEffect", "fillBehind"}));
    SliderComponent s;
    s.startOffset = 0.125f;
    const std::string json = Write(s);
    // The searched text starts at "yOffset", which pins the second pair of offsets and shows that
    // it carries the current value, 0.125, and not a default.
    EXPECT_NE(json.find(R"("yOffset": 0.0,
    "startOffset": 0.125,
    "endOffset": 1.0,
    "preserveAspect": true)"),
              std::string::npos)
        << json;
    SliderComponent read;
    // Both copies of the key hold the same value, so the result does not depend on which of them
    // is applied last.
    Read(read, json);
    EXPECT_EQ(read.startOffset, 0.125f);
}

TEST(SliderComponent, DefaultsAndAnObjectWithoutValueStartsFull) {
    SliderComponent s;
    Read(s, R"({"fillFileName": "Resources/Textures/Fill.png", "startOffset": 0.1})");
    // No "value" in the text leaves the default of 1, which is a full slider.
    EXPECT_EQ(s.value, 1.0f);
    EXPECT_EQ(s.startOffset, 0.1f);
    EXPECT_EQ(s.endOffset, 1.0f);
    EXPECT_TRUE(s.preserveAspect);
    EXPECT_TRUE(components::IsUnsetHandle(s.handleHandle));
    EXPECT_TRUE(components::IsUnsetHandle(s.backgroundHandle));
    EXPECT_TRUE(components::IsUnsetHandle(s.fillHandle));
}

// The rectangles and the dragging flag have no JSON key. A slider copied in the middle of a drag
// would let go of its handle if assignment lost them.
TEST(SliderComponent, CopyCarriesRectsAndDragging) {
    SliderComponent s;
    s.backgroundRect = {1, 2, 3, 4};
    s.handleRect = {5, 6, 7, 8};
    s.dragging = true;
    s.value = 0.25f;
    s.fillFileName = "fill.png";
    SliderComponent copy;
    copy = s;
    EXPECT_EQ(copy.backgroundRect, s.backgroundRect);
    EXPECT_EQ(copy.handleRect, s.handleRect);
    EXPECT_TRUE(copy.dragging);
    SliderComponent moved;
    moved = std::move(s);
    EXPECT_EQ(moved.fillFileName, "fill.png");
    EXPECT_EQ(moved.value, 0.25f);
}

TEST(PageComponents, DefaultsNameUnknownAndTextsReadBack) {
    EXPECT_EQ(PageComponent{}.page, page_details::UNKNOWN);
    EXPECT_EQ(PageChangeButton{}.page, page_details::UNKNOWN);
    EXPECT_EQ(Keys<PageComponent>(), Strings{"Page Type"});
    EXPECT_EQ(Keys<PageChangeButton>(), Strings{"Change to page"});
    using namespace page_details;
    // EnumTexts returns the texts in the order of the values passed in, so each text is checked
    // against its own enumerator.
    EXPECT_EQ(ui_test::EnumTexts({MAIN_MENU, SETTINGS, CREDITS, PAUSE, HOWTOPLAY, UNKNOWN}),
              (Strings{"MAIN_MENU", "SETTINGS", "CREDITS", "PAUSE", "HOWTOPLAY", "UNKNOWN"}));
    EXPECT_EQ(rttr::type::get<page_t>().get_name(), "Page Type");
    PageChangeButton b;
    Read(b, R"({"Change to page": "HOWTOPLAY"})");
    EXPECT_EQ(b.page, HOWTOPLAY);
}

TEST(ControllerSelectionComponent, MoveTakesTheListOverCopyDuplicatesIt) {
    ControllerSelectionComponent source;
    source.selectedIndex = 2;
    source.cursorIndex = 1;
    source.reverseOrder = true;
    source.entities = {5, 6, 7};
    ControllerSelectionComponent copy;
    copy = source;
    EXPECT_EQ(copy.entities, source.entities);
    ControllerSelectionComponent moved;
    // The target starts with an entry of its own, to show that the move replaces the list instead
    // of adding to it.
    moved.entities = {99};
    moved = std::move(source);
    EXPECT_EQ(moved.entities, (std::vector<std::uint64_t>{5, 6, 7}));
    // Reading the source after the move is intended here: its list must be empty, so that two rows
    // do not both claim the same entities.
    EXPECT_TRUE(source.entities.empty());
    EXPECT_EQ(moved.selectedIndex, 2);
    EXPECT_EQ(moved.cursorIndex, 1);
    EXPECT_TRUE(moved.reverseOrder);
    const ControllerSelectionComponent fresh;
    EXPECT_EQ(fresh.selectedIndex, -1);
    EXPECT_EQ(fresh.cursorIndex, -1);
    // No property of this component is reflected, so its object holds just the two header keys,
    // and the indices of -1 do not appear.
    EXPECT_EQ(Write(fresh), R"({
    "Component Name": "ControllerSelectionComponent",
    "GUID": 10687919194258139256
})");
}

TEST(InteractiveComponents, WriteThenReadGivesEqualRows) {
    ButtonComponent b;
    b.id = 77;
    ExpectWriteReadEqual(b);

    SliderComponent s;
    s.handleHandle = {1, 2, 3, {4, 5}};
    // An all-zero handle is not the same as the unset form, which is the default here. The two
    // must stay distinct through JSON.
    s.backgroundHandle = {};
    s.handleFileName = "handle.png";
    s.backgroundFileName = "bg.png";
    s.glowFileName = "glow.png";
    s.fillColor = {0.2f, 0.4f, 0.6f, 0.8f};
    s.yOffset = -3.0f;
    s.startOffset = 0.05f;
    s.endOffset = 0.95f;
    s.value = 0.5f;
    s.preserveAspect = false;
    s.fillBehind = s.holoEffect = true;
    ExpectWriteReadEqual(s);

    UICheckBoxComponent c;
    c.normalSprite = {10, 0, 0, {}};
    c.normalSpriteFileName = "box.png";
    c.fillSpriteFileName = "ticked.png";
    ExpectWriteReadEqual(c);
    EXPECT_EQ(Keys<UICheckBoxComponent>(), (Strings{"Normal Sprite Handler", "Normal Sprite FileName",
                                                    "Fill Sprite Handler", "Fill Sprite FillName"}));

    PageComponent p;
    p.page = page_details::PAUSE;
    ExpectWriteReadEqual(p);
    PageChangeButton pc;
    pc.page = page_details::CREDITS;
    ExpectWriteReadEqual(pc);
    // With nothing reflected, this checks that a header-only object can be read back at all.
    ExpectWriteReadEqual(ControllerSelectionComponent{});
}

} // namespace
