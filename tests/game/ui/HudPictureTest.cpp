// The game scene's HUD laid out and drawn by the game's own renderer at the
// scripted play's screen size (640 x 360) and at 1280 x 720: where its parts
// lie, and stored pictures of it in the cockpit (the HUD, a tooltip and a
// subtitle over the flight console) and of the ship's map held up.
#include "render/RenderTestSupport.h"

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/gameplay/RepairComponents.h"
#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "components/scene/SceneFiles.h"
#include "core/FrameTimer.h"
#include "core/transform/TransformComponent.h"
#include "core/transform/TransformSystems.h"
#include "ecs/EntityLoop.h"
#include "game/ui/GameUISystem.h"
#include "game/ui/scenes/Scenes.h"
#include "platform/Path.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "render/CameraSystem.h"
#include "render/MeshRenderingSystem.h"
#include "render/UIRenderingSystem.h"
#include "resources/ResourceMgr.h"
#include "support/StoredPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path("..") / "tests" / "game" / "ui" / "data";

// The scene's entities this test moves or reads (their ids are the scene's).
constexpr ecs::EntityId kPlayer = 0, kCamera = 1, kHead = 2, kHudData = 10;
constexpr ecs::EntityId kJourneyLabel = 200, kHullLabel = 201;
constexpr float kEyeHeight = 0.75f;

// The objective that points at the hull bar, on two lines, and the longest one.
constexpr const char* kPipesTitle = "Fix the pipes";
constexpr const char* kPipesText =
    "Fix broken pipes to restore the ship's health.\nThe ship's health is shown at the bottom-right.";
constexpr const char* kSurviveText = "Maintain the ship's health. \nFix pipes to slow damage and restore health.\n"
                                     "Insert Fuel Cell in Engine Room to \nengage Hyperdrive to speed out of danger.";

// A rectangle in reference pixels, origin at the bottom-left of the 1920 x 1080 screen.
struct Rect {
    float left, bottom, right, top;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
           inner.top <= outer.top;
}
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.bottom << ", " << r.right << ", " << r.top << ")";
}

class HudPictureTest : public rendertest::RenderFrameTest {
protected:
    void TearDown() override {
        rendertest::RenderFrameTest::TearDown();
        ClearResources();
    }

    // The game scene on a screen of width x height, the player in the
    // cockpit before the flight console, the HUD record filled as the pipe
    // steps fill it; `frames` frames drawn.
    void ShowCockpit(int width, int height, const std::string& objective = kPipesText) {
        w = width;
        h = height;
        g_Window = std::make_unique<Window>("test", width, height, false);
        registration::RegisterAllComponents(*world->componentMgr);
        registration::RegisterAllEvents(*world->eventMgr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        g_ResourceMgr.InitResourceDatabase();
        g_ResourceMgr.LoadEnvironmentMapsFromFolder(".png", "CompiledResources\\EnvironmentMaps\\Skybox-Space\\");
        LoadSceneFile(*world, platform::NormalisePath(Tarnex::kGameSceneFile),
                      [](const rapidjson::Value& manifest) { g_ResourceMgr.PreloadResources(manifest); });
        world->Flush();
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "") << "the game scene loads without a warning";

        GameplayUIDataComponent& d = *world->GetComponent<GameplayUIDataComponent>(kHudData);
        d.showProgressBar = true;
        d.progressBarPosition = 0.42f;
        d.showHealth = true;
        d.healthValue = 0.46f;
        d.showObjective = true;
        d.objectiveTitle = kPipesTitle;
        d.objectiveSubtitle = objective;
        d.brokenObjectCount = 2;
        d.showTooltip = true;
        d.tooltipTitle = "Cockpit";
        d.tooltipSubtitle = "";
        d.tooltipDescription = "[F] Accept task";
        d.showSubtitle = true;
        d.subtitleString = "Pressure warning. A pipe near you is about to burst.";

        SetGameActive(true);
        testing::internal::CaptureStdout(); // the resource lines of the systems' loads
        AddSystem<UpdateTransformSystem>();
        AddSystem<HierarchyTransformSystem>();
        AddSystem<LightSystem>();
        AddSystem<CameraSystem>();
        AddSystem<MeshRenderingSystem>();
        hud = AddSystem<GameUISystem>();
        ui = AddSystem<UIRenderingSystem>();
        // The first frame, where the player wakes, makes the children's
        // scene positions relative to the player; then the player stands 3 m
        // from the console, looking a little down at it.
        Frame();
        Place(Vector3(0.0f, 0.92f, -19.4f), -12.0f);
        for (int i = 0; i < 4; ++i)
            Frame();
        testing::internal::GetCapturedStdout();
    }

    // The player at `feet`, facing the bow, the head (and camera) pitched.
    void Place(const Vector3& feet, float pitchDegrees) {
        TransformComponent& player = *world->GetComponent<TransformComponent>(kPlayer);
        player.Position = feet;
        player.Rotation = Quaternion();
        player.Dirty = true;
        TransformComponent& head = *world->GetComponent<TransformComponent>(kHead);
        head.Position = Vector3(0.0f, kEyeHeight, 0.0f);
        head.Rotation = Quaternion::FromEulerAngles(Vector3(pitchDegrees, 0.0f, 0.0f));
        head.Dirty = true;
        world->GetComponent<ParentComponent>(kHead)->m_NewChild = false;
        TransformComponent& camera = *world->GetComponent<TransformComponent>(kCamera);
        camera.Position = feet + Vector3(0.0f, kEyeHeight, 0.0f);
        camera.Rotation = head.Rotation;
        camera.Dirty = true;
    }

    void Frame() {
        world->systemMgr->OnPreUpdate.Emit();
        world->systemMgr->OnUpdate.Emit();
        hud->UpdateSubtitleText();
        world->systemMgr->OnPostUpdate.Emit();
    }

    // The camera's picture, rows top first.
    std::vector<std::uint8_t> Picture() {
        const std::uint32_t framebuffer = world->GetComponent<CameraComponent>(kCamera)->GetFramebufferId();
        return testsupport::TopFirst(CameraImage(framebuffer, w, h), w, h);
    }
    void ExpectPicture(const std::string& name) {
        testsupport::ExpectMatchesStored(Picture(), w, h, kData / (name + ".png"));
    }

    // The laid-out rectangle of the one sprite or slider element with tag T.
    template <class T>
    Rect ElementRect() {
        Rect r{};
        int n = 0;
        ecs::QueryFilter q;
        ecs::SetSignatureBits<UIComponent, T>(q.required);
        ecs::ForEachEntity<UIComponent>(*world->archetypeMgr, q, [&](ecs::EntityId, UIComponent& e) {
            r = Rect{e.ScreenRect.x, e.ScreenRect.y, e.ScreenRect.z, e.ScreenRect.w};
            ++n;
        });
        EXPECT_EQ(n, 1);
        return r;
    }
    Rect ElementRect(ecs::EntityId id) {
        const Vector4& s = world->GetComponent<UIComponent>(id)->ScreenRect;
        return Rect{s.x, s.y, s.z, s.w};
    }
    // Where a text element's letters lie: its pen starts at the element's
    // place (a centre-anchored element of no size) on the first line's
    // baseline; descenders reach below it by up to a third of the letter size.
    Rect TextRect(ecs::EntityId id) {
        const UIComponent& e = *world->GetComponent<UIComponent>(id);
        const TextComponent& t = *world->GetComponent<TextComponent>(id);
        EXPECT_EQ(e.Anchor, AnchorPresets::MiddleCenter);
        const float x = 960.0f + e.Vector.x, y = 540.0f + e.Vector.y;
        const float lines = static_cast<float>(std::count(t.text.begin(), t.text.end(), '\n'));
        const float below = t.scale / 3.0f + lines * t.lineSpacing;
        return Rect{x, y - below, x + t.textSize.x, y - below + std::max(t.textSize.y, below)};
    }
    template <class T>
    ecs::EntityId Tagged() {
        ecs::EntityId found = ecs::kNoEntity;
        ecs::QueryFilter q;
        ecs::SetSignatureBits<UIComponent, T>(q.required);
        ecs::ForEachEntity<UIComponent>(*world->archetypeMgr, q, [&](ecs::EntityId id, UIComponent&) { found = id; });
        EXPECT_NE(found, ecs::kNoEntity);
        return found;
    }

    int w = 0, h = 0;
    GameUISystem* hud = nullptr;
    UIRenderingSystem* ui = nullptr;
};

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kSizes[] = {{640, 360}, {1280, 720}};

// The objectives send the player to the bottom-right for the ship's health;
// the objective panel, however many lines it holds, leaves the journey row alone.
TEST_F(HudPictureTest, TheHullRowSitsBottomRightAndTheObjectivePanelClearsTheJourneyRow) {
    for (const ScreenSize& size : kSizes) {
        for (const char* objective : {kPipesText, kSurviveText}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ": " + objective);
            TearDown();
            SetUp();
            ShowCockpit(size.width, size.height, objective);
            if (HasFatalFailure())
                return;
            const Rect bottomRight{960.0f, 0.0f, 1920.0f, 540.0f};
            EXPECT_TRUE(Inside(ElementRect<ShipHealthSliderTag>(), bottomRight)) << ElementRect<ShipHealthSliderTag>();
            EXPECT_TRUE(Inside(TextRect(kHullLabel), bottomRight)) << TextRect(kHullLabel);
            EXPECT_TRUE(Inside(TextRect(Tagged<ShipHealthTextTag>()), bottomRight));

            const Rect panel = ElementRect<ObjectiveSpriteTag>();
            EXPECT_TRUE(Inside(TextRect(Tagged<ObjectiveTitleTag>()), panel))
                << TextRect(Tagged<ObjectiveTitleTag>()) << " in " << panel;
            EXPECT_TRUE(Inside(TextRect(Tagged<ObjectiveListTag>()), panel))
                << TextRect(Tagged<ObjectiveListTag>()) << " in " << panel;
            for (const Rect& journey :
                 {TextRect(kJourneyLabel), ElementRect<ShipProgressBarTag>(), TextRect(Tagged<ShipProgressTextTag>())})
                EXPECT_FALSE(Overlap(panel, journey)) << "panel " << panel << ", journey row " << journey;
            EXPECT_TRUE(Inside(panel, Rect{0.0f, 0.0f, 1920.0f, 1080.0f})) << panel;
        }
    }
}

TEST_F(HudPictureTest, TheCockpitHudWithATooltipAndASubtitleOverTheConsole) {
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        TearDown();
        SetUp();
        ShowCockpit(size.width, size.height);
        if (HasFatalFailure())
            return;
        // The subtitle's line lies over its backing panel.
        EXPECT_GT(world->GetComponent<UIComponent>(Tagged<SubtitleTextTag>())->SortOrder,
                  world->GetComponent<UIComponent>(Tagged<SubtitleSpriteTag>())->SortOrder);
        ExpectPicture("CockpitHud_" + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
}

// Held up (Tab), the map fills most of the view's height, level or looking down.
TEST_F(HudPictureTest, TheShipMapHeldUpFillsMostOfTheView) {
    ShowCockpit(1280, 720);
    if (HasFatalFailure())
        return;
    GameplayUIDataComponent& d = *world->GetComponent<GameplayUIDataComponent>(kHudData);
    d.showTooltip = false;
    d.showSubtitle = false;
    int maps = 0;
    ecs::QueryFilter q;
    ecs::SetSignatureBits<MapTag, MeshComponent>(q.required);
    ecs::ForEachEntity<MeshComponent>(*world->archetypeMgr, q, [&](ecs::EntityId, MeshComponent& mesh) {
        mesh.Active = true;
        ++maps;
    });
    ASSERT_EQ(maps, 1);
    for (const float pitch : {0.0f, -50.0f}) {
        Place(Vector3(0.0f, 0.92f, 6.0f), pitch);
        Frame();
        Frame();
        ecs::ForEachEntity<TransformComponent>(*world->archetypeMgr, q, [&](ecs::EntityId, TransformComponent& map) {
            CameraComponent& camera = *world->GetComponent<CameraComponent>(kCamera);
            const Vector3 centre = map.GetWorldPosition();
            const Vector3 top = map.WorldMatrix * Vector3(0.0f, 0.5f, 0.0f);
            const Vector3 toMap = centre - camera.GetPosition();
            const float ahead = Vector3::Dot(toMap, camera.GetForward());
            const float halfView = ahead * std::tan(camera.fov * 0.5f * 3.14159265f / 180.0f);
            EXPECT_GT(ahead, 0.2f) << "pitch " << pitch << ": before the eyes, beyond the near plane";
            EXPECT_LT(std::abs(Vector3::Dot(toMap, camera.GetUp())), 0.1f * halfView) << "pitch " << pitch;
            EXPECT_LT(std::abs(Vector3::Dot(toMap, camera.GetRight())), 0.1f * halfView) << "pitch " << pitch;
            const float share = 2.0f * std::abs(Vector3::Dot(top - centre, camera.GetUp())) / (2.0f * halfView);
            EXPECT_GT(share, 0.65f) << "pitch " << pitch << ": the map's share of the view's height";
            EXPECT_LT(share, 0.95f) << "pitch " << pitch;
        });
        if (pitch == 0.0f)
            ExpectPicture("ShipMap_1280x720");
    }
    // The repair tool, the player's other child, is in the hand too.
    ecs::QueryFilter tools;
    ecs::SetSignatureBits<TransformComponent, FixObjAnimationComponent>(tools.required);
    int found = 0;
    ecs::ForEachEntity<TransformComponent>(*world->archetypeMgr, tools, [&](ecs::EntityId, TransformComponent& tool) {
        const Vector3 eye = world->GetComponent<CameraComponent>(kCamera)->GetPosition();
        const Vector3 d = tool.GetWorldPosition() - eye;
        EXPECT_LT(Vector3::Dot(d, d), 1.0f) << "within a metre of the eyes";
        ++found;
    });
    EXPECT_EQ(found, 1);
}

} // namespace
