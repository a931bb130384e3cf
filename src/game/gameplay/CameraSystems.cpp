/*
 * Turns shake events, player state and look input into camera transforms. The event handler stores
 * a shake's intensity and duration in every player and restarts its clock; the per-frame update
 * then advances that clock, derives one roll angle from it and writes the anchor's pose plus that
 * roll to the cameras. PlayerComponent is the only link between those two systems. The limited
 * camera shares nothing with the shake: it adds the frame's look input to its own rotation and
 * clamps the result.
 */
#include "game/gameplay/CameraSystems.h"

#include "components/tags/Tags.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/math/Quaternion.h"
#include "game/gameplay/PlayerSystems.h"

#include <cmath>

namespace {

constexpr float kTwoPiAsUsed = 2.0f * 3.142f; // the shake's constant, not quite 2 pi

} // namespace

// ---- GameplayCameraSystem ----

float GameplayCameraSystem::ShakeRoll(PlayerComponent& player, float dt, float total) {
    player._cameraShakeTime += dt;
    // Past the end the fade below turns negative, so zeroing the intensity here is what keeps the
    // roll at 0. It also lets a later, weaker shake start.
    if (player._cameraShakeTime >= player._cameraShakeDuration)
        player._cameraShakeIntensity = 0.0f;
    // Linear fade: 0.25 s into a 0.5 s shake gives 1 - 0.25 / 0.5 = 0.5, half the swing. The test
    // avoids dividing by a zero duration.
    const float fade =
        player._cameraShakeDuration > 0.0f ? 1.0f - player._cameraShakeTime / player._cameraShakeDuration : 1.0f;
    return std::sin(total * kTwoPiAsUsed * player.cameraShakeFrequency) * player.cameraShakeAngle *
           player._cameraShakeIntensity * fade;
}

void GameplayCameraSystem::Update() {
    if (!IsGameActive())
        return;
    const float dt = static_cast<float>(GetFrameTimer().GetScaledDelta());
    const float total = static_cast<float>(GetFrameTimer().GetTotalTime());
    float angle = 0.0f;
    ecs::QueryFilter players, anchors, cameras;
    ecs::SetSignatureBits<PlayerComponent>(players.required);
    ecs::SetSignatureBits<TransformComponent, GameplayCameraTag>(anchors.required);
    ecs::SetSignatureBits<TransformComponent, CameraComponent>(cameras.required);
    ecs::ForEachEntity<PlayerComponent>(*archetypeMgr, players, [&](ecs::EntityId, PlayerComponent& player) {
        // With no player the angle stays 0 and the cameras simply follow the anchor.
        angle = ShakeRoll(player, dt, total);
    });
    ecs::ForEachEntity<TransformComponent>(*archetypeMgr, anchors, [&](ecs::EntityId, TransformComponent& anchor) {
        const Quaternion roll = Quaternion::FromAxisAngle(angle, anchor.Forward());
        ecs::ForEachEntity<TransformComponent>(*archetypeMgr, cameras, [&](ecs::EntityId, TransformComponent& camera) {
            camera.Position = anchor.GetWorldPosition();
            camera.Rotation = (anchor.GetWorldRotation() * roll).Normalized();
            camera.Dirty = true;
        });
    });
}

// ---- CameraShakeChangeSystem ----

void CameraShakeChangeSystem::OnCameraShakeChangeEvent(float intensity, float duration) {
    ecs::QueryFilter players;
    ecs::SetSignatureBits<PlayerComponent>(players.required);
    ecs::ForEachEntity<PlayerComponent>(*archetypeMgr, players, [&](ecs::EntityId, PlayerComponent& player) {
        // The comparison uses the stored intensity, not the faded one: a shake of 2 that has faded
        // to half still turns away a new 1.5. An equal intensity restarts the clock.
        if (intensity < player._cameraShakeIntensity)
            return;
        player._cameraShakeIntensity = intensity;
        player._cameraShakeDuration = duration;
        player._cameraShakeTime = 0.0f;
    });
}

// ---- LimitedControlCameraSystem ----

Quaternion LimitedControlCameraSystem::Turned(const Quaternion& rotation, const Tarnex::InputSystem& input,
                                              const LimitControlComponent& limits) {
    Vector2 look;
    if (!input.cursorLocked) {
        look = input.mouseDelta;
        if (RightStickOutsideDeadZone(input))
            look = input.rightStick;
    }
    const Vector3 euler = Quaternion::ToEulerAngles(rotation);
    const float s = input.usingController ? limits.controllerSensitivity : limits.mouseSensitivity;
    float pitch = euler.x - look.y * s;
    // The resulting angle is clamped, not the input: pitch 40 with look.y -100 and sensitivity 0.1
    // gives 50, cut to a limit of 45. A rotation that starts outside the limits is therefore
    // pulled in even without input.
    if (pitch > limits.maxDegreeUpDown)
        pitch = limits.maxDegreeUpDown;
    else if (pitch < limits.minDegreeUpDown)
        pitch = limits.minDegreeUpDown;
    float yaw = euler.y - look.x * s;
    if (yaw > limits.maxDegreeLeftRight)
        yaw = limits.maxDegreeLeftRight;
    else if (yaw < limits.minDegreeLeftRight)
        yaw = limits.minDegreeLeftRight;
    return Quaternion::FromEulerAngles(Vector3(pitch, yaw, euler.z));
}

void LimitedControlCameraSystem::UpdateEntity(CameraComponent&, TransformComponent& transform,
                                              LimitControlComponent& limits) {
    if (!IsGameActive())
        return;
    transform.SetRotation(Turned(transform.Rotation, Tarnex::g_InputSystem, limits));
}
