#include "GameplayWorld.h"

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/scene/SceneFiles.h"
#include "game/ui/UiQuery.h"
#include "game/ui/scenes/Scenes.h"
#include "platform/Path.h"
#include "resources/ResourceMgr.h"
#include "support/GlTestContext.h"

#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/gameplay/CubePicking.h"
#include "game/gameplay/Interaction.h"
#include "game/ui/TooltipSystem.h"
#include "render/CameraSystem.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <memory>

namespace {

// The ship's scene with the player's systems and the physics running on it.
class ShipHull : public gameplaytest::GameplayWorld {
protected:
    void SetUp() override {
        GameplayWorld::SetUp();
        testing::internal::CaptureStdout();
        LoadSceneFile(w, platform::NormalisePath(Tarnex::kGameSceneFile), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        player = 0;
        head = 2;
        camera = 1;
    }

    // Walking into a prop moves the body, never its facing: strafing into
    // the cockpit's pilot seat, square on or at its corners, from either
    // side, leaves the yaw where the mouse left it (as the walls do).
    void StrafeIntoThePilotSeat() {
        uitest::FixedStep step(1.0 / 30.0);
        struct Case {
            float x, z;  // where the body starts, beside the seat at (-1.5, -20.5)
            int key;     // the strafe towards it
            float yaw;   // facing, degrees
        };
        const Case cases[] = {{-0.4f, -20.5f, 'A', 0.0f},  {-0.4f, -20.0f, 'A', 0.0f}, {-0.4f, -21.0f, 'A', 0.0f},
                              {-2.6f, -20.5f, 'D', 0.0f},  {-0.4f, -20.1f, 'A', 15.0f}, {-1.5f, -19.3f, 'D', 90.0f},
                              {-1.2f, -19.3f, 'D', 90.0f}, {-1.5f, -21.7f, 'A', 90.0f}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z) + " " + std::to_string(c.yaw));
            TransformComponent& body = Get<TransformComponent>(player);
            body.SetPosition(Vector3(c.x, gameplaytest::kHalfHeight + 0.02f, c.z));
            body.SetRotation(Quaternion::FromAxisAngle(c.yaw, Vector3(0.0f, 1.0f, 0.0f)));
            Get<RigidBodyComponent>(player).Velocity = Vector3(0.0f, 0.0f, 0.0f);
            Run(step, 5);
            const float before = Yaw();
            const Vector3 start = Position();
            const auto view = [&] { return Get<TransformComponent>(camera).Rotation.Rotate(Vector3(0.0f, 0.0f, -1.0f)); };
            const Vector3 looking = view();
            Hold(c.key);
            Run(step, 30 * 3);
            Hold(c.key, false);
            Run(step, 10);
            EXPECT_NEAR(Yaw(), before, 1e-3f);
            EXPECT_GT(Vector3::Dot(view(), looking), 0.99999f) << "nor the view";
            EXPECT_GT((Position() - start).Length(), 0.2f) << "it walked up to the seat";
            EXPECT_GT(std::fabs(Position().x + 1.5f) + std::fabs(Position().z + 20.5f), 0.6f) << "and not into it";
        }
    }
};

// The scene with its models and materials resident, as the game loads it
// (the props' colliders then take their meshes' vertices).
class ShipHullWithModels : public ShipHull {
protected:
    std::unique_ptr<testsupport::GlTestContext> gl;
    void SetUp() override {
        GameplayWorld::SetUp();
        gl = std::make_unique<testsupport::GlTestContext>();
        if (!gl->Ok())
            GTEST_SKIP() << gl->Error();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        g_ResourceMgr.InitResourceDatabase();
        LoadSceneFile(w, platform::NormalisePath(Tarnex::kGameSceneFile),
                      [](const rapidjson::Value& element) { g_ResourceMgr.PreloadNonSoundResources(element); });
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        player = 0;
        head = 2;
        camera = 1;
    }
};

// The scene holds one player whose child "PlayerHead" is the camera anchor,
// and one camera (the one the anchor moves).
TEST_F(ShipHull, HoldsThePlayerItsHeadAndOneCamera) {
    EXPECT_TRUE((w.HasComponents<TransformComponent, PlayerComponent, RigidBodyComponent, ChildrenComponent,
                                 CollisionObjectComponent, TimerComponent>(player)));
    // The head first; then what the player holds (the repair tool); the head holds the map.
    const std::vector<std::uint64_t>& children = Get<ChildrenComponent>(player).m_ChildrenID;
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], head);
    EXPECT_TRUE(w.HasComponents<FixObjAnimationComponent>(children[1]));
    ASSERT_TRUE(w.HasComponents<ChildrenComponent>(head));
    const std::vector<std::uint64_t>& held = Get<ChildrenComponent>(head).m_ChildrenID;
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(w.HasComponents<MapTag>(held[0]));
    EXPECT_EQ(Get<Name>(head).EntityName, "PlayerHead");
    EXPECT_TRUE(w.HasComponents<GameplayCameraTag>(head));
    int cameras = 0, anchors = 0, lights = 0, solids = 0;
    Tarnex::ForEachActive<CameraComponent>(w, [&](ecs::EntityId, CameraComponent&) { ++cameras; });
    Tarnex::ForEachActive<GameplayCameraTag>(w, [&](ecs::EntityId, GameplayCameraTag&) { ++anchors; });
    Tarnex::ForEachActive<LightComponent>(w, [&](ecs::EntityId, LightComponent&) { ++lights; });
    Tarnex::ForEachActive<CollisionObjectComponent, MeshComponent>(
        w, [&](ecs::EntityId, CollisionObjectComponent& c, MeshComponent&) { solids += c.IsStatic; });
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(anchors, 1);
    EXPECT_GE(lights, 8) << "every room is lit";
    EXPECT_GE(solids, 60) << "floors, walls and props are solid";
}

TEST_F(ShipHull, StrafingIntoThePilotSeatNeverTurnsThePlayer) { StrafeIntoThePilotSeat(); }

TEST_F(ShipHullWithModels, StrafingIntoThePilotSeatNeverTurnsThePlayer) { StrafeIntoThePilotSeat(); }

// From the cryo bay the player walks the corridor into the cockpit; in every
// direction the hull stops it: it never leaves the ship or falls through
// the deck.
TEST_F(ShipHull, ThePlayerWalksToTheCockpitAndNeverLeavesTheShip) {
    uitest::FixedStep step(1.0 / 30.0);
    Run(step, 10);
    EXPECT_NEAR(Position().y, gameplaytest::kHalfHeight, 0.1f) << "standing on the cryo bay's deck";
    Hold('W');
    Run(step, 30 * 10);
    EXPECT_LT(Position().z, -17.0f) << "in the cockpit, beyond the corridor's end at z = -16";
    EXPECT_GT(Position().z, -23.6f) << "before the cockpit's bow wall";
    EXPECT_NEAR(Position().y, gameplaytest::kHalfHeight, 0.1f);
    for (const float turn : {90.0f, 90.0f, 90.0f, 45.0f}) {
        Get<TransformComponent>(player).SetRotation(Get<TransformComponent>(player).Rotation *
                                                     Quaternion::FromAxisAngle(turn, Vector3(0.0f, 1.0f, 0.0f)));
        Run(step, 30 * 5);
        const Vector3 p = Position();
        EXPECT_GT(p.x, -13.3f);
        EXPECT_LT(p.x, 13.3f);
        EXPECT_GT(p.z, -23.8f);
        EXPECT_LT(p.z, 23.8f);
        EXPECT_NEAR(p.y, gameplaytest::kHalfHeight, 0.1f) << turn;
    }
}

// The gauge's needle (its one part of type Needle) carries the sparks that a
// hit or a miss turns on; they are off until then, and seen once on.
TEST_F(ShipHull, TheGaugeNeedleCarriesItsSparksOff) {
    int needles = 0;
    Tarnex::ForEachActive<GaugePuzzleComponent, ParentComponent>(
        w, [&](ecs::EntityId id, GaugePuzzleComponent& part, ParentComponent&) {
            if (part.Type != GaugePuzzleComponent::Needle)
                return;
            ++needles;
            const auto* sparks = w.GetComponent<ParticleSystemComponent>(id);
            ASSERT_NE(sparks, nullptr);
            EXPECT_FALSE(sparks->active);
            // A live particle's size is its start size times the ending size: zero hides it.
            EXPECT_GT(sparks->EndingSize.x * sparks->EndingSize.y * sparks->EndingSize.z, 0.0f);
        });
    EXPECT_EQ(needles, 1);
}

// The player's view in the shipped scene: the renderer, the tooltip and the
// pick all look through the scene's camera, which the head (the one entity
// tagged GameplayCameraTag, with no camera of its own) moves; a spare camera
// that is switched off changes none of them.
TEST_F(ShipHull, TheTooltipAndThePickLookThroughTheScenesCamera) {
    w.systemMgr->RegisterSystem<CameraSystem>();
    w.systemMgr->RegisterSystem<TooltipSystem>();
    w.systemMgr->RegisterSystem<InteractiveSystemL>();
    w.systemMgr->RegisterSystem<GameplayCubePicking>();
    uitest::FixedStep step(1.0 / 30.0);
    Run(step, 10);
    ASSERT_FALSE(w.HasComponents<CameraComponent>(head));
    EXPECT_EQ(render::FindGameplayCamera(*w.archetypeMgr), camera);

    // One of the scene's cubes, 2 m before the eyes.
    ecs::EntityId cube = ecs::kNoEntity;
    Tarnex::ForEachActive<ResourseCubeComponent, TransformComponent, CollisionObjectComponent, MeshComponent>(
        w, [&](ecs::EntityId id, ResourseCubeComponent& c, TransformComponent&, CollisionObjectComponent&,
               MeshComponent&) {
            if (cube == ecs::kNoEntity && c.Type != ResourseCubeComponent::FuelCell)
                cube = id;
        });
    ASSERT_NE(cube, ecs::kNoEntity);
    const Vector3 eyes = Get<TransformComponent>(head).GetWorldPosition();
    const Vector3 ahead = Get<TransformComponent>(head).GetWorldRotation().Rotate(Vector3(0.0f, 0.0f, -1.0f));
    Get<TransformComponent>(cube).SetPosition(eyes + ahead * 2.0f);
    if (RigidBodyComponent* body = w.GetComponent<RigidBodyComponent>(cube))
        body->IsKinematic = false; // it stays where it is put

    // A spare camera, switched off, changes nothing.
    const ecs::EntityId spare = Make<TransformComponent, CameraComponent>();
    Get<CameraComponent>(spare).active = false;

    Run(step, 1);
    EXPECT_EQ(render::FindGameplayCamera(*w.archetypeMgr), camera);
    Vector3 origin, direction;
    ASSERT_TRUE(cubes::FindGameplayView(w, origin, direction));
    EXPECT_LT((origin - Get<TransformComponent>(head).GetWorldPosition()).Length(), 0.05f);
    EXPECT_GT(Vector3::Dot(direction, ahead), 0.999f);
    EXPECT_EQ(w.systemMgr->GetSystem<TooltipSystem>()->_hoveredEntity, cube);

    Tarnex::g_InputSystem.keyStates[Tarnex::LBUTTON] = Tarnex::keyPressed;
    Run(step, 1);
    Tarnex::g_InputSystem.keyStates[Tarnex::LBUTTON] = Tarnex::keyReleased;
    EXPECT_TRUE(Get<ResourseCubeComponent>(cube).IsPicked) << "picked through the scene's camera";
}

// Every door off the corridor carries, on the corridor's face over the door,
// one sign naming the room it leads to as the ship's plan (and so the map and
// the objectives) name it; its material's pictures are that room's, and the
// picture holds the room's name in the map's letters (5 x 7 glyphs, 6 columns
// apart, 4 pixels each), whole on the sign.
TEST_F(ShipHull, EveryCorridorDoorHasASignNamingItsRoom) {
    // The rooms off the corridor and the middle of each one's doorway, on the corridor's edge.
    const struct {
        const char* room;
        float x, z;
    } doors[] = {{"Cockpit", 0.0f, -16.0f},     {"Cryo Bay", 0.0f, 16.0f}, {"UV Farm", -1.5f, 9.0f},
                 {"Machine Room", -1.5f, -6.0f}, {"Engine Room", 1.5f, 9.0f}, {"Office", 1.5f, -2.0f},
                 {"Lounge", 1.5f, -11.0f}};
    std::map<std::string, std::vector<ecs::EntityId>> signs;
    Tarnex::ForEachActive<Name, MeshComponent>(w, [&](ecs::EntityId id, Name& name, MeshComponent&) {
        const std::string& n = name.EntityName;
        if (n.size() > 5 && n.compare(n.size() - 5, 5, " Sign") == 0 && n.find("Door Sign") == std::string::npos)
            signs[n.substr(0, n.size() - 5)].push_back(id);
    });
    EXPECT_EQ(signs.size(), std::size(doors)) << "one named sign per door off the corridor, no other";
    for (const auto& door : doors) {
        SCOPED_TRACE(door.room);
        ASSERT_EQ(signs[door.room].size(), 1u);
        const ecs::EntityId sign = signs[door.room][0];
        const TransformComponent& t = Get<TransformComponent>(sign);
        const Vector3 p = t.Position; // (the hull has no parents)
        // Inside the corridor (|x| < 1.5, |z| < 16), against the doorway's wall, over the door.
        EXPECT_LT(std::abs(p.x), 1.5f);
        EXPECT_LT(std::abs(p.z), 16.0f);
        EXPECT_LT(std::abs(p.x - door.x) + std::abs(p.z - door.z), 0.3f) << p.x << ", " << p.z;
        EXPECT_GT(p.y - 0.5f * t.Scale.y, 2.3f) << "above the door's opening";
        EXPECT_LT(p.y + 0.5f * t.Scale.y, 3.0f) << "below the ceiling";

        std::string file(door.room);
        file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
        file = "DoorSign_" + file;
        const std::string material = Get<MeshComponent>(sign).material_file;
        EXPECT_EQ(material, "Resources\\Materials\\" + file + ".material");
        std::ifstream in(platform::NormalisePath(material));
        ASSERT_TRUE(in) << material;
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        ASSERT_TRUE(doc.IsObject());
        const std::string albedo = doc["albedo_map"].GetString();
        EXPECT_EQ(albedo, "Resources/Textures/Materials/" + file + "_Albedo.png");
        EXPECT_EQ(std::string(doc["emission_map"].GetString()), "Resources/Textures/Materials/" + file + "_Emission.png");

        // The letters (the picture's brightest pixels) span the name's width, inside the sign's frame.
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(albedo.c_str(), &width, &height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << albedo;
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* c = pixels + 3 * (y * width + x);
                if (c[0] > 240 && c[1] > 200 && c[2] < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        stbi_image_free(pixels);
        const int letters = static_cast<int>(std::string(door.room).size());
        EXPECT_EQ(right - left + 1, (letters * 6 - 1) * 4) << "the name's letters, side by side";
        EXPECT_EQ(bottom - top + 1, 7 * 4) << "one line of letters";
        EXPECT_GT(left, 3);
        EXPECT_LT(right, width - 4);
        // The sign's face has the picture's proportions: the letters are not stretched.
        const float along = std::max(t.Scale.x, t.Scale.z);
        EXPECT_NEAR(along / t.Scale.y, static_cast<float>(width) / static_cast<float>(height), 0.5f);
    }
}

} // namespace
