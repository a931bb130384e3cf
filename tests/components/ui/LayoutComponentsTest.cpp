/*
 * Pins the components that place and draw UI elements: sprites, texts and the layout row with
 * anchor, pivot and reference resolution. The tests fix the key lists and enumeration texts that
 * files rely on, then the defaults that remain when an object omits a key. They also separate
 * handles that name a resource from zero and unset ones. Layout results such as ScreenRect and
 * ModelMatrix are not reflected, so they are tested through assignment instead of JSON.
 */
#include "components/ui/LayoutComponents.h"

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

// The lists hold the exact registered names in registration order. A file that uses an old name
// would no longer fill the property, so a change here is a change of format.
TEST(LayoutComponents, GoldenKeyLists) {
    EXPECT_EQ(Keys<SpriteComponent>(),
              (Strings{"spriteHandle", "spriteFileName", "dispHandle", "dispFileName", "glowHandle", "glowFileName",
                       "flikHandle", "flikFileName", "color", "fillType", "fillAmount", "blurAmount",
                       "preserveAspect", "holoEffect", "dispEffect", "colorEffect"}));
    EXPECT_EQ(Keys<TextComponent>(),
              (Strings{"fontHandle", "fontFile", "text", "color", "scale", "lineSpacing", "alignment"}));
    EXPECT_EQ(Keys<UIComponent>(),
              (Strings{"Anchor", "Vector", "Pivot", "RefRes", "SortOrder", "active", "scaled"}));
    EXPECT_EQ(rttr::type::get<SpriteComponent>().get_name(), "Sprite");
    EXPECT_EQ(rttr::type::get<TextComponent>().get_name(), "Text");
    EXPECT_EQ(rttr::type::get<UIComponent>().get_name(), "UI");
}

// Checks the text of each enumerator, since files store texts and not numbers.
TEST(LayoutComponents, EnumerationTextsInValueOrderAndAlignmentHasNone) {
    using F = FillType;
    EXPECT_EQ(ui_test::EnumTexts({F::None, F::HorizontalLeftToRight, F::HorizontalRightToLeft,
                                  F::VerticalTopToBottom, F::VerticalBottomToTop, F::TextureTransition}),
              (Strings{"None", "HorizontalLeftToRight", "HorizontalRightToLeft", "VerticalTopToBottom",
                       "VerticalBottomToTop", "TextureTransition"}));
    const rttr::enumeration anchors = rttr::type::get<AnchorPresets>().get_enumeration();
    const Strings expected{"MiddleCenter",  "TopLeft",       "MiddleLeft",    "BottomLeft",
                           "StretchLeft",   "TopCenter",     "BottomCenter",  "StretchCenter",
                           "TopRight",      "MiddleRight",   "BottomRight",   "StretchRight",
                           "TopStretch",    "MiddleStretch", "BottomStretch", "StretchStretch"};
    Strings names;
    // Goes through the values 0 to 15 as plain numbers, so the position in the expected list is
    // the enumerator's value: "TopLeft" is 1 and "StretchStretch" is 15. Inserting an anchor in
    // the middle would shift the rest and fail here.
    for (int v = 0; v < 16; ++v)
        names.emplace_back(anchors.value_to_name(static_cast<AnchorPresets>(v)));
    EXPECT_EQ(names, expected);
    // Alignment is a property of TextComponent, yet the type is not registered as an enumeration,
    // so no texts exist for its values.
    EXPECT_FALSE(rttr::type::get<Alignment>().get_enumeration().is_valid());
}

TEST(LayoutComponents, DefaultRows) {
    const SpriteComponent sprite;
    // Sprite handles start in the unset form, with Data1 all ones, while the font handle below
    // starts as the zero id. Code that tests for a missing handle has to know both forms.
    for (const QEL::_GUID* h : {&sprite.spriteHandle, &sprite.dispHandle, &sprite.glowHandle, &sprite.flikHandle}) {
        EXPECT_EQ(h->Data1, 0xFFFFFFFFu);
        EXPECT_TRUE(components::IsUnsetHandle(*h));
    }
    EXPECT_EQ(sprite.color, Color(1, 1, 1, 1));
    EXPECT_EQ(sprite.fillType, FillType::None);

    const TextComponent text;
    EXPECT_TRUE(text.fontHandle.IsZero());
    EXPECT_EQ(text.text, "New Text");
    EXPECT_EQ(text.scale, 50.0f);
    EXPECT_EQ(text.lineSpacing, 37.0f);

    const UIComponent ui;
    EXPECT_EQ(ui.Vector, Vector4(0, 0, 100, 100));
    EXPECT_EQ(ui.Pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(ui.RefRes, Vector2(1920, 1080));
    EXPECT_EQ(ui.rotation, Quaternion::Identity());
    EXPECT_TRUE(ui.active);
    EXPECT_FALSE(ui.scaled);
}

TEST(LayoutComponents, ObjectThatOmitsPropertiesKeepsTheirDefaults) {
    TextComponent text;
    Read(text, R"({"GUID": 31726393262418627, "scale": 20})");
    EXPECT_EQ(text.scale, 20.0f);
    EXPECT_EQ(text.text, "New Text");
    UIComponent ui;
    // The nested object gives just x, so the other three parts of Vector keep their defaults and
    // the result is (5, 0, 100, 100).
    Read(ui, R"({"Anchor": "StretchStretch", "Vector": {"x": 5}})");
    EXPECT_EQ(ui.Anchor, AnchorPresets::StretchStretch);
    EXPECT_EQ(ui.Vector, Vector4(5, 0, 100, 100));
    EXPECT_EQ(ui.RefRes, Vector2(1920, 1080));
}

// The handles that the resource manager may load for a new entity: neither
// the zero id nor the unset form, and a path to load.
TEST(LayoutComponents, OnlyRealHandlesWithAPathNameAResource) {
    const QEL::_GUID real{7, 1, 2, {3}};
    struct Case {
        QEL::_GUID handle;
        const char* file;
        bool loads;
    };
    // A path alone is not enough, and neither is a real handle alone. The last row has Data1 all
    // ones like the unset form but differs in its final byte, so it counts as real: the whole id
    // has to be compared, not just Data1.
    const Case cases[] = {
        {components::kUnsetHandle, "", false},
        {components::kUnsetHandle, "Resources/Textures/Button.png", false},
        {QEL::_GUID{}, "Resources/Textures/Button.png", false},
        {real, "", false},
        {real, "Resources/Textures/Button.png", true},
        {QEL::_GUID{0xFFFFFFFFu, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, "a.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(components::HandleNamesResource(c.handle, c.file), c.loads) << c.handle.Data1 << " " << c.file;
    // A default sprite fails the test, so a new entity does not ask for a texture before it has
    // been given one.
    const SpriteComponent sprite;
    EXPECT_FALSE(components::HandleNamesResource(sprite.spriteHandle, sprite.spriteFileName));
}

// Mixes reflected members with ones that have no key, such as textSize, textChanged, ScreenRect,
// ModelMatrix and rotation. Those would be lost if assignment were written from the property list.
TEST(LayoutComponents, CopyAndMoveCarryEveryMemberRunTimeOnesIncluded) {
    SpriteComponent sprite;
    sprite.spriteHandle = {1, 2, 3, {4}};
    sprite.glowFileName = "Resources/Textures/Glow.png";
    sprite.dispEffect = true;
    sprite.fillType = FillType::TextureTransition;
    SpriteComponent spriteCopy;
    spriteCopy = sprite;
    EXPECT_EQ(spriteCopy.spriteHandle, sprite.spriteHandle);
    EXPECT_EQ(spriteCopy.glowFileName, sprite.glowFileName);
    EXPECT_TRUE(spriteCopy.dispEffect);
    SpriteComponent spriteMoved;
    spriteMoved = std::move(sprite);
    EXPECT_EQ(spriteMoved.glowFileName, "Resources/Textures/Glow.png");
    EXPECT_EQ(spriteMoved.fillType, FillType::TextureTransition);

    TextComponent text;
    text.text = "Subtitle";
    text.textSize = {120, 30};
    text.textChanged = true;
    TextComponent textCopy;
    textCopy = text;
    EXPECT_EQ(textCopy.textSize, Vector2(120, 30));
    EXPECT_TRUE(textCopy.textChanged);
    EXPECT_EQ(textCopy.text, "Subtitle");

    UIComponent ui;
    ui.ScreenRect = {1, 2, 3, 4};
    ui.ModelMatrix.m30 = 7.0f;
    ui.rotation = Quaternion::FromAxisAngle(90.0f, Vector3(0, 0, 1));
    UIComponent uiMoved;
    uiMoved = std::move(ui);
    EXPECT_EQ(uiMoved.ScreenRect, Vector4(1, 2, 3, 4));
    EXPECT_EQ(uiMoved.ModelMatrix.m30, 7.0f);
    // A turn of 90 degrees about z has z = sin(45°), which is sqrt(0.5) or about 0.7071. The
    // absolute value is taken because a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::abs(uiMoved.rotation.z), std::sqrt(0.5f), 1e-6f);
}

TEST(LayoutComponents, WriteThenReadGivesEqualRows) {
    SpriteComponent sprite;
    sprite.spriteHandle = {0xDEADBEEF, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Backslashes must be escaped in JSON, so a path in this style tests both the escaping and its
    // reversal.
    sprite.spriteFileName = "Resources\\Textures\\Menu.png";
    // Sets the zero id over the unset default, so that the two forms are shown to stay apart.
    sprite.dispHandle = {};
    sprite.flikFileName = "flik.png";
    // The first three parts are exact in binary, but 0.1 is not, so it comes back equal only if
    // enough digits are written.
    sprite.color = {0.5f, 0.25f, 0.125f, 0.1f};
    sprite.fillType = FillType::VerticalBottomToTop;
    sprite.fillAmount = 0.75f;
    sprite.blurAmount = 0.3f;
    sprite.preserveAspect = sprite.holoEffect = sprite.dispEffect = sprite.colorEffect = true;
    ExpectWriteReadEqual(sprite);

    TextComponent text;
    text.fontHandle = {9, 8, 7, {6}};
    text.fontFile = "Resources/Fonts/Josefin.json";
    // A line break and quotes inside the text would end or break the JSON string if they were
    // written as they are.
    text.text = "Line one\nLine \"two\"";
    text.color = {0, 1, 0, 0.5f};
    text.scale = 12.5f;
    text.lineSpacing = 40.0f;
    ExpectWriteReadEqual(text);

    UIComponent ui;
    ui.Anchor = AnchorPresets::BottomRight;
    // The negative first part covers elements shifted left of their anchor, and the four different
    // numbers would reveal swapped parts.
    ui.Vector = {-10, 20, 300, 40};
    ui.Pivot = {0, 1};
    ui.RefRes = {1280, 720};
    ui.SortOrder = 3.0f;
    ui.active = false;
    ui.scaled = true;
    ExpectWriteReadEqual(ui);
}

} // namespace
