#include "GameplayWorld.h"

#include "components/engine/MeshComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "core/BusEvents.h"
#include "core/EventBus.h"
#include "game/gameplay/CameraSystems.h"
#include "game/gameplay/CubePicking.h"
#include "game/gameplay/Fixables.h"
#include "game/gameplay/PlayerStateSystems.h"
#include "game/gameplay/PlayerSystems.h"
#include "game/ui/UiQuery.h"

#include <gtest/gtest.h>

namespace {

// The angle in degrees of the turn from rotation a to rotation b.
float RollDegrees(const Quaternion& a, const Quaternion& b) {
    const Quaternion relative = a.Conjugate() * b;
    return 2.0f * std::acos(std::min(1.0f, std::fabs(relative.Normalized().w))) * 57.29578f;
}

template <class... Cs>
ecs::EntityId MakeIn(ecs::World& world) {
    return world.archetypeMgr->GetOrCreateArchetype<Cs...>()->CreateEntity()->id;
}

class PlayerState : public gameplaytest::GameplayWorld {
protected:
    void Stamina(Tarnex::StaminaEvent::StaminaEventType type, float value = 0.0f) {
        Event::GetEventBus().Publish(Tarnex::StaminaEvent(type, value));
    }
    // Seconds (in 0.1 s frames) until the speed modifier drops back to 1.
    float BoostSeconds(uitest::FixedStep& step) {
        PlayerComponent& p = Get<PlayerComponent>(player);
        int frames = 0;
        Run(step, 1);
        while (p.SpeedModifier > 1.0f && frames < 1000) {
            EXPECT_FLOAT_EQ(p.SpeedModifier, 1.5f);
            EXPECT_TRUE(p._isEatingBlocked) << "no eating while a boost runs";
            Run(step, 1);
            ++frames;
        }
        return static_cast<float>(frames) * 0.1f;
    }
    std::vector<ecs::EntityId> Overlays() {
        std::vector<ecs::EntityId> ids;
        Tarnex::ForEachActive<SpriteComponent, UIComponent, BlinkTransitionComponent>(
            w, [&](ecs::EntityId id, SpriteComponent&, UIComponent&, BlinkTransitionComponent&) { ids.push_back(id); });
        return ids;
    }
};

// Food gives 1.5x for 40 s and water for 10 s, eating refused meanwhile;
// SetSpeedModifier's speed lasts one frame, its eating lock until unlocked.
TEST_F(PlayerState, StaminaBoostsAndTheEatingLock) {
    MakePlayer();
    uitest::FixedStep step(0.1);
    PlayerComponent& p = Get<PlayerComponent>(player);
    Stamina(Tarnex::StaminaEvent::FoodBoost);
    EXPECT_NEAR(BoostSeconds(step), 40.0f, 0.15f);
    EXPECT_FALSE(p._isEatingBlocked);
    Stamina(Tarnex::StaminaEvent::WaterBoost);
    EXPECT_NEAR(BoostSeconds(step), 10.0f, 0.15f);
    Stamina(Tarnex::StaminaEvent::SetBoostTime, 2.0f);
    Stamina(Tarnex::StaminaEvent::AddBoostTime, 1.0f);
    EXPECT_NEAR(BoostSeconds(step), 3.0f, 0.15f);

    Stamina(Tarnex::StaminaEvent::SetSpeedModifier, 3.0f);
    EXPECT_FLOAT_EQ(p.SpeedModifier, 3.0f);
    Run(step, 1);
    EXPECT_FLOAT_EQ(p.SpeedModifier, 1.0f) << "the stamina update writes over it";
    EXPECT_TRUE(p._isEatingBlocked) << "what lasts is the eating lock";
    Stamina(Tarnex::StaminaEvent::SetEatingLock, 0.005f);
    EXPECT_FALSE(p._isEatingBlocked);
    Run(step, 1);
    EXPECT_FALSE(p._isEatingBlocked);

    SetGameActive(false);
    Stamina(Tarnex::StaminaEvent::FoodBoost);
    EXPECT_EQ(p.SpeedBuffTimer, 0.0f) << "dropped while the game is not active";
}

// The bus keeps its handlers for ever, yet the stamina, cube-picking and
// repair systems are made again with every world (each scene load, each
// test): those of a world that is gone are never called, and those alive get
// each event once.
TEST(GameplayBus, EventsReachOnlyTheSystemsAliveAndThemOnce) {
    const auto build = [](ecs::World& world) {
        world.Init();
        registration::RegisterAllComponents(*world.componentMgr);
        registration::RegisterAllEvents(*world.eventMgr);
        world.systemMgr->RegisterSystem<StaminaSystem>();
        world.systemMgr->RegisterSystem<GameplayCubePicking>();
        world.systemMgr->RegisterSystem<FixableObjUpdateStateSystem>();
    };
    SetGameActive(true);
    for (int round = 0; round < 2; ++round) { // the first world goes before the second is made
        SCOPED_TRACE(round);
        ecs::World world;
        build(world);
        const ecs::EntityId player = MakeIn<PlayerComponent>(world);
        const ecs::EntityId cube = MakeIn<TransformComponent, ResourseCubeComponent, CollisionObjectComponent>(world);
        const ecs::EntityId pipe = MakeIn<TransformComponent, MeshComponent, FixableObjComponent>(world);
        world.GetComponent<FixableObjComponent>(pipe)->broken = true;

        Event::GetEventBus().Publish(Tarnex::StaminaEvent(Tarnex::StaminaEvent::AddBoostTime, 1.0f));
        EXPECT_FLOAT_EQ(world.GetComponent<PlayerComponent>(player)->SpeedBuffTimer, 1.0f) << "added once";
        Tarnex::InteractiveTriggerEvent pick("SetPicked", cube);
        Event::GetEventBus().Publish(pick);
        EXPECT_TRUE(world.GetComponent<ResourseCubeComponent>(cube)->IsPicked);
        FixableObjUpdateStateEvent repair(0, pipe); // no time left: this tick completes it
        Event::GetEventBus().Publish(repair);
        EXPECT_FALSE(world.GetComponent<FixableObjComponent>(pipe)->broken);
    }
}

// Locked for 15 s: no walking force, no turning, no braking; free on the
// frame the timer completes its period. A lock of no length locks nothing.
TEST_F(PlayerState, LockHoldsThePlayerForItsSecondsOnly) {
    MakePlayer();
    Deck();
    uitest::FixedStep step(0.0625); // game time goes at most 0.1 s a frame
    Run(step, 2);
    const Vector3 start = Get<TransformComponent>(player).Position;
    w.Emit<PlayerLockMovementEvent>(15.0f);
    Hold('W');
    Tarnex::g_InputSystem.mouseDelta = Vector2(30.0f, 0.0f);
    Run(step, 239);
    EXPECT_TRUE(Get<PlayerComponent>(player).MovementLocked) << "14.94 s";
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    EXPECT_LT(std::fabs(Get<TransformComponent>(player).Position.z - start.z), 0.05f);
    Run(step, 1);
    EXPECT_FALSE(Get<PlayerComponent>(player).MovementLocked) << "free after 15 s";
    EXPECT_LT(Get<TransformComponent>(player).Position.z, start.z - 0.02f) << "walking again on the same frame";

    for (const float seconds : {0.0f, -3.0f, std::nanf("")}) {
        w.Emit<PlayerLockMovementEvent>(seconds);
        EXPECT_FALSE(Get<PlayerComponent>(player).MovementLocked) << seconds;
        EXPECT_FLOAT_EQ(Get<TimerComponent>(player).FixedDT, 15.0f) << "the timer keeps a period it can run";
    }
    w.Emit<PlayerLockMovementEvent>(2.0f);
    Run(step, 16);
    w.Emit<PlayerLockMovementEvent>(2.0f);
    Run(step, 31);
    EXPECT_TRUE(Get<PlayerComponent>(player).MovementLocked) << "a second lock restarts the timer";
    Run(step, 1);
    EXPECT_FALSE(Get<PlayerComponent>(player).MovementLocked);

    // A lock set for good (the game over's) outlasts the old timer's periods.
    Get<PlayerComponent>(player).MovementLocked = true;
    Run(step, 100);
    EXPECT_TRUE(Get<PlayerComponent>(player).MovementLocked) << "a finished timed lock released a later lock";
}

// Asleep: a black full-screen overlay, closed; wake-up(2) blinks it open
// twice and removes it. Two overlays both blink.
TEST_F(PlayerState, AsleepShowsTheOverlayAndWakeUpBlinksItAway) {
    MakePlayer();
    uitest::FixedStep step(0.05);
    w.Emit<PlayerAsleepEvent>();
    w.Flush();
    const auto overlays = Overlays();
    ASSERT_EQ(overlays.size(), 1u);
    const ecs::EntityId overlay = overlays[0];
    const SpriteComponent& sprite = Get<SpriteComponent>(overlay);
    EXPECT_EQ(sprite.color, (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(sprite.fillType, FillType::TextureTransition);
    EXPECT_FLOAT_EQ(sprite.fillAmount, 1.1f);
    EXPECT_EQ(Get<UIComponent>(overlay).Anchor, AnchorPresets::StretchStretch);
    EXPECT_EQ(w.entityMgr->GetEntity(overlay)->archetype->name, "BlinkTransition");
    Run(step, 40);
    ASSERT_EQ(Overlays().size(), 1u) << "closed eyes stay closed";
    EXPECT_FLOAT_EQ(Get<SpriteComponent>(overlay).fillAmount, 1.1f);

    w.Emit<PlayerWakeUpEvent>(std::uint64_t{2});
    int closings = 0, frames = 0;
    std::int32_t state = Get<BlinkTransitionComponent>(overlay).State;
    while (!Overlays().empty() && frames < 2000) {
        Run(step, 1);
        ++frames;
        if (Overlays().empty())
            break;
        const std::int32_t now = Get<BlinkTransitionComponent>(overlay).State;
        closings += state == 1 && now == 2;
        state = now;
    }
    EXPECT_TRUE(Overlays().empty());
    EXPECT_EQ(closings, 2) << "two blinks before the eyes open for good";

    w.Emit<PlayerAsleepEvent>();
    w.Emit<PlayerAsleepEvent>();
    w.Emit<PlayerWakeUpEvent>(std::uint64_t{0});
    for (const ecs::EntityId id : Overlays())
        EXPECT_EQ(Get<BlinkTransitionComponent>(id).State, 1);
    EXPECT_EQ(Overlays().size(), 2u);
    Run(step, 40);
    EXPECT_TRUE(Overlays().empty()) << "no blinks: both open and go";
}

// Game over: a black overlay that fades in over 3 s.
TEST_F(PlayerState, GameOverFadesItsOverlayIn) {
    uitest::FixedStep step(0.1);
    w.Emit<PlayerGameOverEvent>();
    ecs::EntityId overlay = ecs::kNoEntity;
    Tarnex::ForEachActive<SpriteComponent, UIComponent, FadeInTag>(
        w, [&](ecs::EntityId id, SpriteComponent&, UIComponent&, FadeInTag&) { overlay = id; });
    ASSERT_NE(overlay, ecs::kNoEntity);
    EXPECT_EQ(Get<SpriteComponent>(overlay).color, (Color{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Get<UIComponent>(overlay).Anchor, AnchorPresets::StretchStretch);
    float last = 0.0f;
    for (int i = 0; i < 25; ++i) {
        Run(step, 1);
        const float alpha = Get<SpriteComponent>(overlay).color.a;
        EXPECT_GT(alpha, last);
        last = alpha;
    }
    EXPECT_NEAR(last, 2.5f / 3.0f, 1e-4f);
}

// The camera entities take the head's world pose every frame; a shake rolls
// them about the head's forward and ends on time; a weaker one never cuts a
// stronger one short.
TEST_F(PlayerState, CamerasFollowTheHeadAndShake) {
    MakePlayer(Vector3(2.0f, 5.0f, -3.0f)); // no deck: the body falls, the camera goes with the head
    uitest::FixedStep step(0.1);
    Tarnex::g_InputSystem.mouseDelta = Vector2(0.0f, -100.0f); // a pitched head
    Run(step, 1);
    Tarnex::g_InputSystem.mouseDelta = Vector2(0.0f, 0.0f);
    for (int i = 0; i < 5; ++i) {
        Run(step, 1);
        const TransformComponent& h = Get<TransformComponent>(head);
        const TransformComponent& c = Get<TransformComponent>(camera);
        EXPECT_LT((c.Position - h.GetWorldPosition()).Length(), 1e-4f) << "camera lags the physics by at most a frame";
        EXPECT_LT(RollDegrees(h.GetWorldRotation(), c.Rotation), 1e-2f);
    }
    const float fallen = Get<TransformComponent>(camera).Position.y;
    EXPECT_LT(fallen, 5.0f + 0.75f - 0.1f);

    w.Emit<CameraShakeChangeEvent>(20.0f, 3.0f);
    w.Emit<CameraShakeChangeEvent>(2.5f, 1.0f);
    PlayerComponent& p = Get<PlayerComponent>(player);
    EXPECT_FLOAT_EQ(p._cameraShakeIntensity, 20.0f) << "the weaker shake is ignored";
    float biggest = 0.0f;
    for (int i = 0; i < 29; ++i) {
        Run(step, 1);
        biggest = std::max(biggest, RollDegrees(Get<TransformComponent>(head).GetWorldRotation(),
                                                Get<TransformComponent>(camera).Rotation));
    }
    EXPECT_GT(biggest, 0.5f) << "the view rolls";
    EXPECT_LE(biggest, 20.0f * 0.125f + 1e-3f);
    EXPECT_GT(p._cameraShakeIntensity, 0.0f);
    Run(step, 2);
    EXPECT_EQ(p._cameraShakeIntensity, 0.0f) << "over after its 3 s";
    w.Emit<CameraShakeChangeEvent>(2.5f, 1.0f);
    EXPECT_FLOAT_EQ(p._cameraShakeIntensity, 2.5f);
}

// K and L jump the level script to its end only with the developer switch on
// and never while paused.
TEST_F(PlayerState, TestKeysNeedTheDeveloperSwitchAndAnUnpausedGame) {
    uitest::FixedStep step(0.1);
    Tarnex::Settings& settings = Tarnex::g_Settings;
    const bool saved = settings.GetDeveloperTestKeys();
    const auto press = [&](std::int32_t key) {
        uitest::Keys({{key, 1}});
        Run(step, 1);
        uitest::Keys({{key, 0}});
    };
    settings.SetDeveloperTestKeys(false);
    press('K');
    press('L');
    EXPECT_TRUE(interruptions.empty()) << "off by default";
    settings.SetDeveloperTestKeys(true);
    GetFrameTimer().SetTimeScale(0.0f);
    press('K');
    EXPECT_TRUE(interruptions.empty()) << "paused";
    GetFrameTimer().SetTimeScale(1.0f);
    press('K');
    press('L');
    EXPECT_EQ(interruptions, (std::vector<Objectives::obj_t>{Objectives::GAME_COMPLETED, Objectives::GAME_OVER}));
    settings.SetDeveloperTestKeys(saved);
}

// A menu camera turns inside its limits while the cursor is free, keeps its
// roll, and is clamped on the first frame.
TEST(LimitedControlCamera, TurnsInsideItsLimits) {
    Tarnex::InputSystem input;
    LimitControlComponent limits;
    limits.minDegreeLeftRight = -30.0f;
    limits.maxDegreeLeftRight = 30.0f;
    limits.minDegreeUpDown = -10.0f;
    limits.maxDegreeUpDown = 10.0f;
    limits.mouseSensitivity = 0.5f;
    const Quaternion start = Quaternion::FromEulerAngles(Vector3(0.0f, 0.0f, 5.0f));
    input.mouseDelta = Vector2(-20.0f, 4.0f);
    Vector3 e = Quaternion::ToEulerAngles(LimitedControlCameraSystem::Turned(start, input, limits));
    EXPECT_NEAR(e.x, -2.0f, 1e-3f);
    EXPECT_NEAR(e.y, 10.0f, 1e-3f);
    EXPECT_NEAR(e.z, 5.0f, 1e-3f);
    input.mouseDelta = Vector2(-1000.0f, -1000.0f);
    e = Quaternion::ToEulerAngles(LimitedControlCameraSystem::Turned(start, input, limits));
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    input.cursorLocked = true;
    e = Quaternion::ToEulerAngles(
        LimitedControlCameraSystem::Turned(Quaternion::FromEulerAngles(Vector3(50.0f, 0.0f, 0.0f)), input, limits));
    EXPECT_NEAR(e.x, 10.0f, 1e-3f) << "no look while the cursor is locked, but the limits hold";
}

} // namespace
