/*
 * Gives the cube systems one shared answer to whether the game runs, how long the frame is and
 * where the player looks, and one way to move a transform with its world matrix kept in step.
 */
#include "game/gameplay/CubeGameplayCommon.h"

#include "components/engine/CameraComponent.h"
#include "core/FrameTimer.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UiQuery.h"
#include "render/CameraSystem.h"

namespace cubes {

bool GameplayRunning() { return IsGameActive() && GetFrameTimer().GetTimeScale() != 0.0f; }

float FrameSeconds() { return static_cast<float>(GetFrameTimer().GetScaledDelta()); }

bool FindGameplayView(ecs::World& world, Vector3& origin, Vector3& direction) {
    const ecs::EntityId id = render::FindGameplayCamera(*world.archetypeMgr);
    const CameraComponent* camera = id != ecs::kNoEntity ? world.GetComponent<CameraComponent>(id) : nullptr;
    // On false, origin and direction are left as they were, so callers must test the result before
    // using them.
    if (camera == nullptr)
        return false;
    origin = camera->GetPosition();
    direction = camera->GetForward();
    return true;
}

void PlaceAt(TransformComponent& transform, const Vector3& position) {
    transform.SetPosition(position);
    // Must come after the setters, as the matrix is computed from their new values.
    transform.WorldMatrix = transform.ComputeMatrix();
}

void PlaceAt(TransformComponent& transform, const Vector3& position, const Quaternion& rotation) {
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    transform.WorldMatrix = transform.ComputeMatrix();
}

} // namespace cubes
