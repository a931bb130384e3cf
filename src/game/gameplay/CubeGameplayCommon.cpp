#include "game/gameplay/CubeGameplayCommon.h"

#include "components/engine/CameraComponent.h"
#include "components/tags/Tags.h"
#include "core/FrameTimer.h"
#include "core/transform/TransformComponent.h"
#include "game/ui/UiQuery.h"

namespace cubes {

bool GameplayRunning() { return IsGameActive() && GetFrameTimer().GetTimeScale() != 0.0f; }

float FrameSeconds() { return static_cast<float>(GetFrameTimer().GetScaledDelta()); }

bool FindGameplayView(ecs::World& world, Vector3& origin, Vector3& direction) {
    bool found = false;
    const auto take = [&](ecs::EntityId, TransformComponent&, CameraComponent& camera) {
        if (found)
            return;
        found = true;
        origin = camera.GetPosition();
        direction = camera.GetForward();
    };
    Tarnex::ForEachActive<TransformComponent, CameraComponent>(
        world, Tarnex::RequireFilter<TransformComponent, CameraComponent, GameplayCameraTag>(), take);
    if (!found)
        Tarnex::ForEachActive<TransformComponent, CameraComponent>(world, take);
    return found;
}

void PlaceAt(TransformComponent& transform, const Vector3& position) {
    transform.SetPosition(position);
    transform.WorldMatrix = transform.ComputeMatrix();
}

void PlaceAt(TransformComponent& transform, const Vector3& position, const Quaternion& rotation) {
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    transform.WorldMatrix = transform.ComputeMatrix();
}

} // namespace cubes
