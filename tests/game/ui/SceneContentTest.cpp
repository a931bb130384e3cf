#include "game/ui/scenes/Scenes.h"

#include "SceneTestWorld.h"
#include "components/scene/SceneFiles.h"
#include "components/settings/SettingComponents.h"
#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/scene/IScene.h"
#include "ecs/PrefabMgr.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::size_t EntityCount(const ecs::World& world) {
    std::size_t n = 0;
    for (const auto* table : {&world.archetypeMgr->archetypes, &world.archetypeMgr->kind3Archetypes})
        for (const auto& a : *table)
            n += a->entities.size();
    return n;
}

// Every scene file the game ships loads whole, without a console line.
TEST(SceneContent, EveryShippedSceneLoadsWithItsEntitiesAndNoWarning) {
    const struct {
        const char* file;
        std::size_t entities;
    } scenes[] = {
        {Tarnex::kLogoSceneFile, 1},     {Tarnex::kMainMenuSceneFile, 25}, {Tarnex::kSettingsSceneFile, 6},
        {Tarnex::kGameSceneFile, 250},    {Tarnex::kCreditsSceneFile, 4},  {Tarnex::kEndingSceneFile, 3},
    };
    for (const auto& s : scenes) {
        scenetest::UiWorld world;
        int elements = 0;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        LoadSceneFile(world, platform::NormalisePath(s.file), [&](const rapidjson::Value&) { ++elements; });
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, "") << s.file;
        EXPECT_EQ(out, "") << s.file;
        EXPECT_EQ(elements, 1) << s.file;
        EXPECT_EQ(EntityCount(world), s.entities) << s.file;
    }
}

TEST(SceneContent, TheSettingsRoomHasItsWayBackAndItsGammaWhereTheSceneLooksForThem) {
    scenetest::UiWorld world;
    LoadSceneFile(world, platform::NormalisePath(Tarnex::kSettingsSceneFile), nullptr);
    EXPECT_TRUE(world.HasComponents<MouseClickableTag>(2));
    ASSERT_NE(world.GetComponent<GammaComponent>(4), nullptr);
    EXPECT_TRUE(world.entityMgr->GetEntity(4)->active);
}

TEST(SceneContent, TheShipHasAHudRecordEveryHudElementAndAPausePage) {
    scenetest::UiWorld world;
    LoadSceneFile(world, platform::NormalisePath(Tarnex::kGameSceneFile), nullptr);
    const auto* d = world.GetComponent<GameplayUIDataComponent>(10);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->healthValue, 0.999f);
    const auto* page = world.GetComponent<PageComponent>(40);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->page, page_details::PAUSE);
    EXPECT_FALSE(world.GetComponent<UIComponent>(40)->active);
    EXPECT_TRUE(world.HasComponents<ResumeButtonTag>(42));
    EXPECT_TRUE((world.HasComponents<TooltipSpriteTag, SpriteComponent, UIComponent>(30)));
    EXPECT_TRUE((world.HasComponents<SubtitleTextTag, TextComponent, UIComponent>(36)));
}

} // namespace
