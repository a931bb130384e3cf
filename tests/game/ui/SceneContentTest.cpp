/*
 * Loads the shipped scene files into test worlds and checks that they hold what the game code
 * looks for. Most tests follow one pattern: make a fresh UiWorld, load one file by its normalised
 * path, then look entities up by fixed id or count those with a given set of components. The
 * slider test goes further and lays out each slider with the sizes of its real pictures. No frame
 * is run, so the values seen are those the files start with.
 */
#include "game/ui/scenes/Scenes.h"

#include "SceneTestWorld.h"
#include "components/scene/SceneFiles.h"
#include "components/settings/SettingComponents.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/physics/RigidBodyComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "game/ui/UiQuery.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/ChangeSceneButton.h"
#include "core/transform/TransformComponent.h"
#include "components/ui/LayoutComponents.h"
#include "core/scene/IScene.h"
#include "ecs/PrefabMgr.h"
#include "platform/Path.h"
#include "render/SpriteBatch.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <set>
#include <string>

namespace {

// Adds up both archetype tables of the world; counting just the first would miss the entities kept
// in kind3Archetypes.
std::size_t EntityCount(const ecs::World& world) {
    std::size_t n = 0;
    for (const auto* table : {&world.archetypeMgr->archetypes, &world.archetypeMgr->kind3Archetypes})
        for (const auto& a : *table)
            n += a->entities.size();
    return n;
}

// Every scene file the game ships loads whole, without a console line.
TEST(SceneContent, EveryShippedSceneLoadsWithItsEntitiesAndNoWarning) {
    // Expected entity counts per file. Adding or removing an entity in a scene means changing its
    // number here.
    const struct {
        const char* file;
        std::size_t entities;
    } scenes[] = {
        {Tarnex::kLogoSceneFile, 1},     {Tarnex::kMainMenuSceneFile, 67}, {Tarnex::kSettingsSceneFile, 6},
        {Tarnex::kGameSceneFile, 317},   {Tarnex::kCreditsSceneFile, 4},  {Tarnex::kEndingSceneFile, 10},
    };
    for (const auto& s : scenes) {
        // A new world for each file, so neither ids nor counts carry over from the scene before.
        scenetest::UiWorld world;
        int elements = 0;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        LoadSceneFile(world, platform::NormalisePath(s.file), [&](const rapidjson::Value&) { ++elements; });
        // Both captures end before the first check, so a failure is reported on the real console
        // and cannot be taken for output of the loader.
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, "") << s.file;
        EXPECT_EQ(out, "") << s.file;
        // The callback must run exactly once per file, whatever the number of entities: once for
        // the game scene's 317 as for the logo's single one.
        EXPECT_EQ(elements, 1) << s.file;
        EXPECT_EQ(EntityCount(world), s.entities) << s.file;
    }
}

TEST(SceneContent, TheSettingsRoomHasItsWayBackAndItsGammaWhereTheSceneLooksForThem) {
    scenetest::UiWorld world;
    LoadSceneFile(world, platform::NormalisePath(Tarnex::kSettingsSceneFile), nullptr);
    // Ids 2 and 4 are fixed numbers, so reordering the scene's entities breaks this even if none
    // is lost.
    EXPECT_TRUE(world.HasComponents<MouseClickableTag>(2));
    ASSERT_NE(world.GetComponent<GammaComponent>(4), nullptr);
    EXPECT_TRUE(world.entityMgr->GetEntity(4)->active);
}

TEST(SceneContent, TheShipHasAHudRecordEveryHudElementAndAPausePage) {
    scenetest::UiWorld world;
    LoadSceneFile(world, platform::NormalisePath(Tarnex::kGameSceneFile), nullptr);
    const auto* d = world.GetComponent<GameplayUIDataComponent>(10);
    // Stops here if the record is gone, since the next line reads through the pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->healthValue, 0.999f);
    const auto* page = world.GetComponent<PageComponent>(40);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page, page_details::PAUSE);
    // The pause page must start hidden, or it would cover the game from the first frame.
    EXPECT_FALSE(world.GetComponent<UIComponent>(40)->active);
    EXPECT_TRUE(world.HasComponents<ResumeButtonTag>(42));
    // The extra parentheses keep the commas between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((world.HasComponents<TooltipSpriteTag, SpriteComponent, UIComponent>(30)));
    EXPECT_TRUE((world.HasComponents<SubtitleTextTag, TextComponent, UIComponent>(36)));
    EXPECT_NE(world.GetComponent<ControllerSelectionComponent>(230), nullptr) << "the pad and arrow keys";
    // The game-over page: clear sprites and hidden buttons until its step shows them.
    for (ecs::EntityId sprite : {210, 211}) {
        EXPECT_TRUE((world.HasComponents<GameOverTag, SpriteFadeInComponent, SpriteComponent>(sprite)));
        // Alpha 0 is the clear state the fade-in starts from; a visible sprite would show before
        // the game is over.
        EXPECT_EQ(world.GetComponent<SpriteComponent>(sprite)->color.a, 0.0f);
        // Without a parent these sprites belong to no page's tree.
        EXPECT_EQ(world.GetComponent<ParentComponent>(sprite), nullptr);
    }
    for (ecs::EntityId button : {212, 213}) {
        EXPECT_TRUE((world.HasComponents<GameOverTag, ButtonComponent, ChangeSceneButton, GameplayTag>(button)));
        EXPECT_FALSE(world.GetComponent<UIComponent>(button)->active);
    }
}

// What the cube tutorial watches and drives: a machine for each of Soil,
// Battery and Fuel Cell, the UV farm's receptacles, the fuel socket, the
// ship, the hidden cubes, the cockpit switch (off and disabled until the AI
// brief), the HUD record and a moving player that holds the objectives.
TEST(SceneContent, TheShipHoldsWhatTheCubeTutorialNeeds) {
    scenetest::UiWorld world;
    LoadSceneFile(world, platform::NormalisePath(Tarnex::kGameSceneFile), nullptr);
    // A set, because several machines may give the same type; the test only asks that the three
    // types occur.
    std::set<int> outputs;
    Tarnex::ForEachActive<ResCubeMachineComponent>(world, [&](ecs::EntityId, ResCubeMachineComponent& m) {
        outputs.insert(m.outputCubeType);
    });
    EXPECT_TRUE(outputs.count(ResourseCubeComponent::Soil) && outputs.count(ResourseCubeComponent::Battery) &&
                outputs.count(ResourseCubeComponent::FuelCell));
    // The argument serves only to name a type: decltype(tag) picks the component to count, and the
    // value passed in is not used.
    const auto count = [&](auto tag) {
        int n = 0;
        Tarnex::ForEachActive<decltype(tag)>(world, [&](ecs::EntityId, auto&) { ++n; });
        return n;
    };
    int uvReceptacles = 0, sockets = 0, hidden = 0, cockpit = 0, players = 0;
    Tarnex::ForEachActive<UVLightTag, ResourceCubeReceptacleComponent>(
        world, [&](ecs::EntityId, UVLightTag&, ResourceCubeReceptacleComponent&) { ++uvReceptacles; });
    Tarnex::ForEachActive<FuelCubeReceptacleTag, ResourceCubeReceptacleComponent>(
        world, [&](ecs::EntityId, FuelCubeReceptacleTag&, ResourceCubeReceptacleComponent&) { ++sockets; });
    Tarnex::ForEachActive<HiddenCubeTag, TransformComponent, ResourseCubeComponent>(
        world, [&](ecs::EntityId, HiddenCubeTag&, TransformComponent&, ResourseCubeComponent&) { ++hidden; });
    // The two checks inside run only if such an entity exists. The count of exactly one below
    // makes sure that they did run.
    Tarnex::ForEachActive<CockpitTag, SwitchComponent, TransformComponent>(
        world, [&](ecs::EntityId, CockpitTag&, SwitchComponent& s, TransformComponent&) {
            ++cockpit;
            EXPECT_FALSE(s.switchState);
            EXPECT_FALSE(s.enabled);
        });
    // The components must sit together on one entity; the same components spread over several
    // would give zero here.
    Tarnex::ForEachActive<PlayerComponent, RigidBodyComponent, ObjectiveComponent, ObjectiveTag>(
        world, [&](ecs::EntityId, PlayerComponent&, RigidBodyComponent&, ObjectiveComponent&, ObjectiveTag&) {
            ++players;
        });
    // At least one is enough for the receptacles and the hidden cubes, while the socket, the
    // cockpit switch and the player must be unique.
    EXPECT_GE(uvReceptacles, 1);
    EXPECT_EQ(sockets, 1);
    EXPECT_GE(hidden, 1);
    EXPECT_EQ(cockpit, 1);
    EXPECT_EQ(players, 1);
    EXPECT_EQ(count(ShipComponent{}), 1);
    EXPECT_EQ(count(GameplayUIDataComponent{}), 1);
}

TEST(SceneContent, TheMainMenuHasItsFourPagesTheMarkersAndASelection) {
    scenetest::UiWorld world;
    LoadSceneFile(world, platform::NormalisePath(Tarnex::kMainMenuSceneFile), nullptr);
    // In the order of the entity ids: page id is compared with pages[id - 1], so entity 1 must be
    // MAIN_MENU and entity 4 HOWTOPLAY. Only the first may be visible at the start.
    const page_details::page_t pages[] = {page_details::MAIN_MENU, page_details::SETTINGS, page_details::CREDITS,
                                          page_details::HOWTOPLAY};
    for (ecs::EntityId id = 1; id <= 4; ++id) {
        ASSERT_NE(world.GetComponent<PageComponent>(id), nullptr);
        EXPECT_EQ(world.GetComponent<PageComponent>(id)->page, pages[id - 1]);
        EXPECT_EQ(world.GetComponent<UIComponent>(id)->active, id == 1);
    }
    int selections = 0, boxMarkers = 0, checkMarkers = 0, checkBoxes = 0, scrolls = 0, backs = 0;
    for (const auto& archetype : world.archetypeMgr->archetypes) {
        for (ecs::EntityId id : archetype->entities) {
            // Each test yields true or false, added as 1 or 0, so one pass over the entities fills
            // all six counters.
            selections += world.GetComponent<ControllerSelectionComponent>(id) != nullptr;
            boxMarkers += world.HasComponents<HoveredBoxTag, UIComponent>(id);
            checkMarkers += world.HasComponents<HoveredCheckBoxTag, UIComponent>(id);
            // A check box counts only if it is also a button and carries one of the two inversion
            // tags; one without a tag would leave the total short of two.
            checkBoxes += world.HasComponents<UICheckBoxComponent, ButtonComponent>(id) &&
                          (world.HasComponents<InvertXTag>(id) || world.HasComponents<InvertYTag>(id));
            scrolls += world.HasComponents<ScrollComponent, SpriteComponent>(id);
            backs += world.HasComponents<CreditBackButtonTag, PageChangeButton, ButtonComponent>(id);
        }
    }
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(boxMarkers, 1);
    EXPECT_EQ(checkMarkers, 1);
    EXPECT_EQ(checkBoxes, 2);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(backs, 1);
}

// The size of a picture the scene names, read from its source file.
PictureSize SourcePictureSize(const std::string& file) {
    int w = 0, h = 0, n = 0;
    // stbi_info reads the size without decoding the picture and returns 0 on failure. An empty
    // name or an unreadable file gives an empty size, which callers detect with Present().
    if (file.empty() || stbi_info(platform::NormalisePath(file).c_str(), &w, &h, &n) == 0)
        return {};
    return {w, h};
}

// Every slider of the shipped scenes draws its track and fill across the whole
// of its element (pictures of another shape than the element were fitted to
// half its width) and keeps its knob inside the element from 0 to 1.
TEST(SceneContent, EverySliderSpansItsElementWithItsKnobInside) {
    int sliders = 0;
    for (const char* file : {Tarnex::kMainMenuSceneFile, Tarnex::kGameSceneFile}) {
        scenetest::UiWorld world;
        LoadSceneFile(world, platform::NormalisePath(file), nullptr);
        for (const auto& archetype : world.archetypeMgr->archetypes) {
            for (ecs::EntityId id : archetype->entities) {
                const SliderComponent* slider = world.GetComponent<SliderComponent>(id);
                const UIComponent* ui = world.GetComponent<UIComponent>(id);
                if (slider == nullptr || ui == nullptr)
                    continue;
                // Counted before the checks, so the total at the end also shows that the loops
                // found sliders at all.
                ++sliders;
                const UILayout layout = ComputeUILayout(*ui);
                // The element's own rectangle, with x and z as its left and right edges and y and
                // w as top and bottom. The slider's parts are measured against it.
                const Vector4 element = QuadRect(layout.position, layout.scale, layout.refRes);
                const PictureSize track = SourcePictureSize(slider->backgroundFileName);
                const PictureSize fill = SourcePictureSize(slider->fillFileName);
                const PictureSize knob = SourcePictureSize(slider->handleFileName);
                // Track and fill pictures are required; without their sizes the layout below would
                // prove nothing about the shipped art.
                ASSERT_TRUE(track.Present() && fill.Present()) << file << " entity " << id;
                // Both ends and the middle: a knob that leaves its element does so at 0 or 1.
                for (float value : {0.0f, 0.5f, 1.0f}) {
                    // A copy, so the value can be varied without changing the loaded scene.
                    SliderComponent at = *slider;
                    at.value = value;
                    const SliderQuads q = LayOutSlider(layout, at, track, fill, knob);
                    const std::string where = std::string(file) + " entity " + std::to_string(id) + " value " +
                                              std::to_string(value);
                    // The fill is held to the same edges as the track at every value, even at 0,
                    // so its rectangle must not shrink with the value. Differences up to half a
                    // unit are allowed for rounding.
                    for (const Vector4& r : {q.backgroundRect, q.fillRect}) {
                        EXPECT_NEAR(r.x, element.x, 0.5f) << where << ": the bar starts at the element's left";
                        EXPECT_NEAR(r.z, element.z, 0.5f) << where << ": the bar ends at the element's right";
                        EXPECT_GE(r.y, element.y - 0.5f) << where;
                        EXPECT_LE(r.w, element.w + 0.5f) << where;
                    }
                    // A slider may have no knob picture, and then only its bars are checked.
                    if (!knob.Present())
                        continue;
                    // The knob's edges must stay inside, not just its centre. In an element from
                    // 300 to 700, a knob 40 wide may have its left edge from 300 to 660, give or
                    // take the half unit.
                    EXPECT_GE(q.handleRect.x, element.x - 0.5f) << where << ": knob inside";
                    EXPECT_LE(q.handleRect.z, element.z + 0.5f) << where << ": knob inside";
                    EXPECT_GE(q.handleRect.y, element.y - 0.5f) << where;
                    EXPECT_LE(q.handleRect.w, element.w + 0.5f) << where;
                    // An empty rectangle would pass the checks above, so the knob must also have
                    // some width.
                    EXPECT_GT(q.handleRect.z - q.handleRect.x, 0.0f) << where;
                }
            }
        }
    }
    // A slider added to or removed from either scene changes this total.
    EXPECT_EQ(sliders, 9) << "seven settings sliders, the journey and the hull bars";
}

} // namespace
