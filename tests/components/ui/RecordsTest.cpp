/*
 * Pins down what the ECS type record of each listed component says (kind, 64-bit id, display name,
 * size) and the name under which RTTR reflects it. One table holds the expectations, and a single
 * loop compares each row with the record and the reflected type taken from the same C++ type. The
 * ids and names are literals, so a change on a component's side fails its row instead of passing
 * along with it. The checks are non-fatal, so one run reports all the rows that differ.
 */
#include "components/particles/ParticleSystemComponent.h"
#include "components/settings/SettingComponents.h"
#include "components/sound/SoundComponent.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"

#include <gtest/gtest.h>
#include <rttr/type>

namespace {

TEST(ElementComponentRecords, KindsIdsDisplayAndReflectedNames) {
    // `record` and `type` come from the program under test; `kind`, `id`, `name` and `reflectedAs`
    // are the expected values.
    struct Row {
        const ecs::ComponentTypeRecord& record;
        ecs::ComponentKind kind;
        ecs::TypeId id;
        const char* name;
        rttr::type type;
        // Kept apart from `name` because the two strings may differ: SoundComponent is
        // "SoundComponent" in its record but "Sound" in RTTR.
        const char* reflectedAs;
    };
    using K = ecs::ComponentKind;
// Takes the component type once and uses it for both lookups, so a row cannot pair the record of
// one type with the reflection of another.
#define ROW(T, KIND, ID, NAME, REFL) Row{ecs::RecordOf<T>(), KIND, ID, NAME, rttr::type::get<T>(), REFL}
    const Row rows[] = {
        ROW(ParticleSystemComponent, K::Engine, 0x4A1F110468ADEB9Bull, "ParticleSystemComponent",
            "ParticleSystemComponent"),
        ROW(SoundComponent, K::Engine, 0xB229CAA659DAEA99ull, "SoundComponent", "Sound"),
        ROW(SettingComponent, K::Engine, 0x45E1B963E9F09178ull, "SettingComponent", "Setting"),
        ROW(GammaComponent, K::Engine, 0x6C14995A49FF1B01ull, "GammaComponent", "Gamma"),
        ROW(SpriteComponent, K::Data, 0x17ED44A3FD069B2Bull, "Sprite Component", "Sprite"),
        ROW(TextComponent, K::Data, 0x0070B997E8E5AEC3ull, "Text Component", "Text"),
        ROW(UIComponent, K::Data, 0x4DE537A69C46A45Cull, "UI Component", "UI"),
        ROW(ButtonComponent, K::Data, 0xC98383653A9A5B5Eull, "Button Component", "ButtonComponent"),
        ROW(SliderComponent, K::Data, 0xD5447DB18EB8FC8Full, "Slider Component", "Slider"),
        ROW(UICheckBoxComponent, K::Data, 0xE59879275F5A3DF9ull, "UI Checkbox Component", "UICheckBoxComponent"),
        ROW(PageChangeButton, K::Data, 0x72E9F096E4B37C1Cull, "Page Change Button", "Page Change Button"),
        ROW(PageComponent, K::Data, 0x6D85858D964403A1ull, "Page Component", "PageComponent"),
        ROW(ControllerSelectionComponent, K::Engine, 0x94531DE151D5E878ull, "ControllerSelectionComponent",
            "ControllerSelectionComponent"),
        ROW(SpriteFadeComponent, K::Data, 0xF0DB9DB1566F708Full, "Sprite Fade Component", "Sprite Fade Info"),
        ROW(SpriteFadeInComponent, K::Data, 0xDD8903D2FD854A2Aull, "Sprite Fade In Component",
            "Sprite Fade In Component"),
        ROW(SpriteFadeOutComponent, K::Data, 0xAB108B24BAC8C8BBull, "Sprite Fade Out Component",
            "Sprite Fade Out Component"),
        ROW(SpriteHoverComponent, K::Data, 0xBF65225077BD8231ull, "Sprite Hover Component",
            "Sprite Hover Component"),
        ROW(SpriteScrollComponent, K::Data, 0x379A78778B9C399Eull, "Sprite Scroll Component",
            "Sprite Hover Component"),
        ROW(ScrollComponent, K::Data, 0xB4A1D25DDB90D023ull, "Scroll Component", "ScrollComponent"),
        ROW(LoadingScreenComponent, K::Data, 0xF5B72CE2A3553900ull, "Loading Screen Component", "Loading Screen"),
        ROW(BlinkTransitionComponent, K::Data, 0x25C50F8DD9043117ull, "Blink Transition Component",
            "BlinkTransitionComponent"),
        ROW(GameplayUIDataComponent, K::Data, 0x72D24F103107D0CCull, "GameplayUIDataComponent",
            "GameplayUIDataComponent"),
    };
#undef ROW
    for (const Row& row : rows) {
        EXPECT_EQ(row.record.kind, row.kind) << row.name;
        EXPECT_EQ(row.record.typeId, row.id) << row.name;
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(row.record.name, row.name);
        // The size has no literal in the table: it is checked against RTTR's sizeof, so adding a
        // field to a component needs no edit here.
        EXPECT_EQ(row.record.size, row.type.get_sizeof()) << row.name;
        EXPECT_EQ(row.type.get_name(), row.reflectedAs) << row.name;
    }
}

} // namespace
