#pragma once

#include "components/engine/CameraComponent.h"
#include "components/events/GameplayEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ShipComponents.h"
#include "core/transform/TransformComponent.h"
#include "ecs/System.h"

namespace Tarnex {
class InputSystem;
}

// Glues every camera to the entity tagged GameplayCameraTag (the player's
// head) and rolls it by the camera shake: each frame, while the game is
// active, the players' shake clocks advance, and every camera takes the
// anchor's world position and rotation, rolled about the anchor's forward by
// sin(T x 2 x 3.142 x frequency) x angle x intensity x (1 - time / duration)
// degrees, T being the unscaled running time.
struct GameplayCameraSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("GameplayCameraSystem"), "GameplayCameraSystem");

    void Update();
    // Advances one player's shake by dt and returns its roll in degrees at
    // the running time `total`.
    static float ShakeRoll(PlayerComponent& player, float dt, float total);
};

// Starts a camera shake (intensity, seconds) on every player, unless a
// stronger one is running: a weaker shake never cuts a stronger one short.
ECS_EVENT_HANDLER_SYSTEM(CameraShakeChangeSystem, "Camera Shake Change System", CameraShakeChangeEvent, float intensity,
                         float duration);

// A menu camera that the mouse or right stick turns inside fixed yaw and
// pitch limits, while the cursor is free; its roll is kept.
struct LimitedControlCameraSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("LimitedControlCameraSystem"),
                      "Limited Control Camera System");

    void UpdateEntity(CameraComponent& camera, TransformComponent& transform, LimitControlComponent& limits);
    // The camera's rotation after this frame's look input.
    static Quaternion Turned(const Quaternion& rotation, const Tarnex::InputSystem& input,
                             const LimitControlComponent& limits);
};
