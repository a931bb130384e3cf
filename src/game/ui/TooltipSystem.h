#pragma once

#include "core/math/Vector3.h"
#include "ecs/System.h"

struct CameraComponent;
struct TransformComponent;

namespace Tarnex {
class InputSystem;
}

// The ray test of one crosshair candidate: a unit box on the entity's world
// position, turned by its world rotation (and scaled by its world scale when
// `scaled`). True with the entry distance when the ray enters it.
bool CrosshairBoxHit(const Vector3& origin, const Vector3& direction, const TransformComponent& transform,
                     bool scaled, float& distance);

// The tooltip of the object under the crosshair: a ray from the gameplay
// camera (render::FindGameplayCamera) along its view picks the nearest
// interactable object closer than 3 units (cubes and levers first, the other
// kinds only when none of them is in reach), and its three lines go into the
// HUD record. With nothing in reach,
// or an object with nothing to say, the tooltip is hidden.
struct TooltipSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("TooltipSystem"), "TooltipSystem");

    TooltipSystem();

    void Update();
    void UpdateForCamera(const CameraComponent& camera);
    void HideTooltip();
    // Writes the lines for the picked entity (or hides the tooltip).
    void ShowTooltipOf(ecs::EntityId picked);

    // How far a pick reaches.
    static constexpr float kReach = 3.0f;

    ecs::EntityId _hoveredEntity = ecs::kNoEntity;
    Tarnex::InputSystem* input;

private:
    // The ray test of one candidate: its world matrix without scale, a unit
    // box (scaled by the entity's scale when `scaled`).
    void Test(ecs::EntityId id, const TransformComponent& transform, bool scaled);

    Vector3 m_Origin;
    Vector3 m_Direction;
    float m_Best = kReach;
};
