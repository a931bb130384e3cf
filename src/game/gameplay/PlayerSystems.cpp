/*
 * Applies each frame's movement and look input to the players and runs the timer behind their
 * speed boost. PlayerSystem reads the input once, then for each player turns the body, brakes it
 * or plays footsteps, and pitches the head. StaminaSystem derives SpeedModifier from
 * SpeedBuffTimer every active frame, while its event handler changes the timer, the modifier or
 * the eating lock. The two systems meet in SpeedModifier, which also sets the rhythm of the
 * footsteps.
 */
#include "game/gameplay/PlayerSystems.h"

#include "components/engine/Name.h"
#include "components/events/SoundEvents.h"
#include "components/sound/SoundComponent.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/math/Quaternion.h"
#include "game/ui/PauseSystems.h"
#include "physics/PhysicsSystems.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr float kNoInput = 0.01f;
constexpr float kHeadHeight = 0.75f;
constexpr float kBoostedAbove = 1.01f; // a modifier above this walks to the faster steps
constexpr float kBoostLeftAbove = 0.01f;
constexpr float kEatingLockAbove = 0.01f;

} // namespace

bool RightStickOutsideDeadZone(const Tarnex::InputSystem& input) {
    const auto& pad = input.controllerState.gamepad;
    const int dead = Tarnex::InputSystem::kRightThumbDeadZone;
    // Each axis is tested alone, so the dead zone is a square, and a value exactly on its edge
    // still counts as inside.
    return pad.thumbRX < -dead || pad.thumbRX > dead || pad.thumbRY < -dead || pad.thumbRY > dead;
}

// ---- PlayerSystem ----

PlayerSystem::PlayerSystem() {
    ecs::SetSignatureBits<TransformComponent, PlayerComponent, RigidBodyComponent, ChildrenComponent>(
        players_.required);
}

Vector2 PlayerSystem::LookDegrees(const Tarnex::InputSystem& input, float dt) {
    if (!input.cursorLocked)
        return {};
    Vector2 look = input.mouseDelta;
    if (RightStickOutsideDeadZone(input))
        look = input.rightStick;
    // A mouse delta already covers the whole frame, so only the stick is scaled by dt: 20 pixels
    // give 2 degrees at any frame rate, a full stick over 1/60 s gives 2.5.
    const float k = input.usingController ? kStickDegreesPerSecond * dt : kMouseDegreesPerPixel;
    return look * k;
}

// The exponent counts sixtieths of a second: 1/60 s keeps 0.5 and 1/30 s keeps 0.25, the same as
// two shorter frames in a row.
float PlayerSystem::BrakeFactor(float dt) { return std::pow(0.5f, 60.0f * dt); }

void PlayerSystem::Update() {
    if (!IsGameActive() || Tarnex::IsGamePaused(GetFrameTimer()))
        return;
    const float dt = static_cast<float>(GetFrameTimer().GetScaledDelta());
    const Vector2 move = PhysicsPlayerInputSystem::ReadMovementInput();
    const Vector2 look = LookDegrees(Tarnex::g_InputSystem, dt);
    ecs::ForEachEntity<TransformComponent, PlayerComponent, RigidBodyComponent, ChildrenComponent>(
        *archetypeMgr, players_,
        [&](ecs::EntityId, TransformComponent& transform, PlayerComponent& player, RigidBodyComponent& body,
            ChildrenComponent& children) { UpdatePlayer(transform, player, body, children, move, look, dt); });
}

void PlayerSystem::UpdatePlayer(TransformComponent& transform, PlayerComponent& player, RigidBodyComponent& body,
                                const ChildrenComponent& children, Vector2 move, Vector2 look, float dt) {
    // A locked player is left wholly alone: no turn, no braking, no head pitch, and no time added
    // towards a footstep.
    if (player.MovementLocked)
        return;
    transform.Rotation *= Quaternion::FromAxisAngle(-look.x, Vector3(0.0f, 1.0f, 0.0f));
    transform.Dirty = true;
    if (std::fabs(move.x) < kNoInput && std::fabs(move.y) < kNoInput) {
        const float keep = BrakeFactor(dt);
        // Only x and z are braked, so falling or rising speed is not touched.
        body.Velocity.x *= keep;
        body.Velocity.z *= keep;
    } else {
        Footsteps(player, dt);
    }
    PitchHead(children, look.y);
}

void PlayerSystem::Footsteps(const PlayerComponent& player, float dt) {
    _footstepTimer += dt;
    const bool boosted = player.SpeedModifier > kBoostedAbove;
    const float step = boosted ? kBoostStep : kWalkStep;
    if (_footstepTimer < step)
        return;
    // Subtracting the step instead of zeroing the timer keeps the overshoot: 0.51 s leaves 0.01 s,
    // so the average rhythm holds. At most one sound is asked for per call.
    _footstepTimer -= step;
    HeldSound& sound = boosted ? m_FasterSteps : m_Steps;
    sound.Resolve();
    Emit<Sound2D_PlayOneShot>(std::filesystem::path(sound.Path()), SoundType::SFX);
}

void PlayerSystem::PitchHead(const ChildrenComponent& children, float pitchDegrees) {
    for (const std::uint64_t child : children.m_ChildrenID) {
        const Name* name = GetComponent<Name>(child);
        TransformComponent* head = GetComponent<TransformComponent>(child);
        if (name == nullptr || head == nullptr || name->EntityName != "PlayerHead")
            continue;
        head->Position = Vector3(0.0f, kHeadHeight, 0.0f);
        const Vector3 euler = Quaternion::ToEulerAngles(head->Rotation);
        // The limit applies to the new angle, not to the change: at 75 degrees, a look of -10
        // would give 85 and is held at 80.
        const float pitch = std::clamp(euler.x - pitchDegrees, -kPitchLimit, kPitchLimit);
        head->Rotation = Quaternion::FromEulerAngles(Vector3(pitch, 0.0f, 0.0f));
        head->Dirty = true;
    }
}

// ---- StaminaSystem ----

namespace {

// SetSpeedModifier's effect: the modifier is written, but the stamina
// update writes 1.0 or 1.5 over it on its next frame, so it lasts one frame
// at most; what lasts is the eating lock, which the level script relies on.
void SetSpeedForOneFrameAndLockEating(PlayerComponent& player, float modifier, bool& eatingLocked) {
    player.SpeedModifier = modifier;
    eatingLocked = true;
}

} // namespace

void StaminaSystem::UpdateEntity(PlayerComponent& player) {
    if (!IsGameActive())
        return;
    // The timer is tested before it is reduced, so it may end a frame slightly below zero; the
    // next frame takes the other branch and resets it to 0.
    if (player.SpeedBuffTimer > kBoostLeftAbove) {
        player.SpeedModifier = kBoostFactor;
        player.SpeedBuffTimer -= static_cast<float>(GetFrameTimer().GetScaledDelta());
        player._isEatingBlocked = true;
    } else {
        player.SpeedModifier = 1.0f;
        player.SpeedBuffTimer = 0.0f;
        // The script's lock is kept in the system, not in the player, so it comes back into force
        // when a boost that overwrote the player's flag ends.
        player._isEatingBlocked = _eatingLocked;
    }
}

void StaminaSystem::OnStaminaEvent(Tarnex::StaminaEvent& event) {
    if (!IsGameActive())
        return;
    const float value = event.Value;
    ecs::QueryFilter players;
    ecs::SetSignatureBits<PlayerComponent>(players.required);
    ecs::ForEachEntity<PlayerComponent>(*archetypeMgr, players, [&](ecs::EntityId, PlayerComponent& player) {
        switch (event.Type) {
        case Tarnex::StaminaEvent::WaterBoost:
            // A boost replaces the time left instead of adding to it: water taken with 30 s
            // remaining leaves 10 s. AddBoostTime is the case that accumulates.
            player.SpeedBuffTimer = kWaterBoostSeconds;
            break;
        case Tarnex::StaminaEvent::FoodBoost:
            player.SpeedBuffTimer = kFoodBoostSeconds;
            break;
        case Tarnex::StaminaEvent::AddBoostTime:
            player.SpeedBuffTimer += value;
            break;
        case Tarnex::StaminaEvent::SetBoostTime:
            player.SpeedBuffTimer = value;
            break;
        case Tarnex::StaminaEvent::SetSpeedModifier:
            SetSpeedForOneFrameAndLockEating(player, value, _eatingLocked);
            break;
        case Tarnex::StaminaEvent::SetEatingLock:
            _eatingLocked = value > kEatingLockAbove;
            // Written to the player at once, so an eating event that arrives before the next
            // stamina update already sees the change.
            player._isEatingBlocked = _eatingLocked;
            break;
        default:
            break;
        }
    });
}
