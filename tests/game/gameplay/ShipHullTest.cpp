#include "GameplayWorld.h"

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/scene/SceneFiles.h"
#include "game/ui/UiQuery.h"
#include "game/ui/scenes/Scenes.h"
#include "platform/Path.h"

#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/tags/Tags.h"

#include <gtest/gtest.h>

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

} // namespace
