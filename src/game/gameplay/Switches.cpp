/*
 * Sets a switch's rotation in one jump when its event arrives; the event is dropped while gameplay
 * is not running or the entity has no transform.
 */
#include "game/gameplay/Switches.h"

#include "core/transform/TransformComponent.h"
#include "game/gameplay/CubeGameplayCommon.h"

void SwitchAnimationSystem::OnSwitchAnimationEvent(bool state, ecs::EntityId entity) {
    if (!cubes::GameplayRunning())
        return;
    TransformComponent* t = GetComponent<TransformComponent>(entity);
    if (t == nullptr)
        return;
    Vector3 euler = Quaternion::ToEulerAngles(t->Rotation);
    euler.x = state ? 0.0f : kOffAngle;
    t->SetRotation(Quaternion::FromEulerAngles(euler));
}
