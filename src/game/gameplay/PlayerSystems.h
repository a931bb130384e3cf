#pragma once

#include "components/gameplay/PlayerComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/BusEvents.h"
#include "core/BusSubscription.h"
#include "core/math/Vector2.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"
#include "resources/HeldSound.h"


namespace Tarnex {
class InputSystem;
}

// Whether the right stick's raw axes lie outside its dead zone (its vector
// then replaces the mouse as the look input).
bool RightStickOutsideDeadZone(const Tarnex::InputSystem& input);

// The sounds of the player's steps: one every 0.5 s while walking, every
// 0.4 s under a speed boost.
inline constexpr const char* kFootstepsSound = "Resources\\Sounds\\AdditionalSounds1\\Footsteps.mp3";
inline constexpr const char* kFootstepsFasterSound = "Resources\\Sounds\\AdditionalSounds1\\FootstepsFaster.mp3";

// Seconds towards the next footstep, shared by every player.
struct PlayerRun {
    float _footstepTimer = 0.0f;
};

// The player's look, braking and footsteps (the walking force itself is the
// physics input stage's). Per frame, for every player that is not locked:
// the body turns about y by the horizontal look, the child named
// "PlayerHead" takes the vertical look as its pitch (clamped to +-80
// degrees, yaw and roll zeroed), the body brakes when there is no movement
// input, and the footsteps keep their rhythm while there is. Each footstep
// is asked for on the sound events; the system holds both footstep sounds
// from its first step on (HeldSound), so the steps do not load them again
// and log nothing.
//
// Mouse look is per pixel (0.1 degree). Stick look and braking are per unit
// of time, so that the game turns and stops alike at any frame rate: a full
// stick turns 150 degrees a second, and without input the horizontal
// velocity halves every 1/60 s. Look input counts only while the cursor is
// locked (not in menus); while the game is paused nothing of this runs.
struct PlayerSystem : ecs::SystemBase, ecs::RunState<PlayerRun> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("PlayerSystem"), "PlayerSystem");

    static constexpr float kMouseDegreesPerPixel = 0.1f;
    static constexpr float kStickDegreesPerSecond = 150.0f;
    static constexpr float kPitchLimit = 80.0f;
    static constexpr float kWalkStep = 0.5f;
    static constexpr float kBoostStep = 0.4f;

    PlayerSystem();
    void Update();

    // The look of this frame in degrees: x the yaw to add (positive turns
    // left), y the pitch to subtract. Zero while the cursor is free.
    static Vector2 LookDegrees(const Tarnex::InputSystem& input, float dt);
    // The factor the horizontal velocity keeps over dt seconds without input.
    static float BrakeFactor(float dt);

private:
    void UpdatePlayer(TransformComponent& transform, PlayerComponent& player, RigidBodyComponent& body,
                      const ChildrenComponent& children, Vector2 move, Vector2 look, float dt);
    void Footsteps(const PlayerComponent& player, float dt);
    void PitchHead(const ChildrenComponent& children, float pitchDegrees);

    ecs::QueryFilter players_;
    HeldSound m_Steps{kFootstepsSound};
    HeldSound m_FasterSteps{kFootstepsFasterSound};
};

// Whether the level script has locked eating.
struct StaminaRun {
    bool _eatingLocked = false;
};

// The speed boost that eating grants, and the lock that forbids eating.
// Per frame, while the game is active: with more than 0.01 s of boost left
// the speed modifier is 1.5, the timer runs down and eating is refused;
// otherwise the modifier is 1.0, the timer 0 and eating is refused only while
// the level script locks it. Tarnex::StaminaEvent on the bus starts, extends
// or sets a boost, or locks or unlocks eating.
struct StaminaSystem : ecs::SystemBase, ecs::RunState<StaminaRun> {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("StaminaSystem"), "StaminaSystem");
    using Required = ecs::ComponentList<PlayerComponent>;

    static constexpr float kBoostFactor = 1.5f;
    static constexpr float kWaterBoostSeconds = 10.0f;
    static constexpr float kFoodBoostSeconds = 40.0f;

    void UpdateEntity(PlayerComponent& player);
    // Nothing while the game is not active.
    void OnStaminaEvent(Tarnex::StaminaEvent& event);

private:
    Event::BusSubscription<&StaminaSystem::OnStaminaEvent> m_BusSubscription{this};
};
