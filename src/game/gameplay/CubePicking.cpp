/*
 * Lets the player carry one cube at a time. Trigger events pick a cube up or let it go, and the
 * per-frame update holds the carried cube in front of the view. The picked state is kept twice, in
 * _isHoldingCube for the hand and in IsPicked on the cube, while m_OwnTrigger remembers each
 * collider's own trigger setting between pick and release. A separate handler only records a
 * release request on the players.
 */
#include "game/gameplay/CubePicking.h"

#include "components/events/GameplayEvents.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/physics/RigidBodyComponent.h"
#include "core/BusEvents.h"
#include "core/transform/TransformComponent.h"
#include "game/gameplay/CubeGameplayCommon.h"
#include "game/ui/UiQuery.h"

#include <filesystem>
#include <iostream>

using Tarnex::ForEachActive;

void GameplayCubePicking::OnInteractiveTriggerEvent(Tarnex::InteractiveTriggerEvent& event) {
    if (event.Entity == ecs::kNoEntity || !cubes::GameplayRunning())
        return;
    if (event.Trigger == "SetPicked") {
        if (!_isHoldingCube)
            Pick(event.Entity);
    } else if (event.Trigger == "SetReleased") {
        // Cleared whether or not a picked cube is found, so the hand is free again even if the
        // carried cube has been destroyed.
        _isHoldingCube = false;
        ReleaseAll();
    }
}

void GameplayCubePicking::Pick(ecs::EntityId cube) {
    ForEachActive<TransformComponent, ResourseCubeComponent, CollisionObjectComponent>(
        *world, [&](ecs::EntityId id, TransformComponent&, ResourseCubeComponent& c, CollisionObjectComponent& collider) {
            if (id != cube)
                return;
            // Saved before the collider becomes a trigger, as release restores this value. If the
            // entity is inactive or lacks one of the three components, none of this runs and the
            // hand stays empty.
            m_OwnTrigger[id] = collider.IsTrigger;
            c.IsPicked = true;
            collider.IsTrigger = true;
            _isHoldingCube = true;
            Emit<Sound2D_PlayOneShot>(std::filesystem::path(cubes::kPickupSound), SoundType::SFX);
        });
}

void GameplayCubePicking::ReleaseAll() {
    ForEachActive<TransformComponent, ResourseCubeComponent, CollisionObjectComponent>(
        *world, [&](ecs::EntityId id, TransformComponent&, ResourseCubeComponent& c, CollisionObjectComponent& collider) {
            if (!c.IsPicked)
                return;
            c.IsPicked = false;
            const auto own = m_OwnTrigger.find(id);
            // Without a saved setting the collider goes back to being solid.
            collider.IsTrigger = own != m_OwnTrigger.end() && own->second;
            Emit<Sound2D_PlayOneShot>(std::filesystem::path(cubes::kReleaseSound), SoundType::SFX);
        });
    m_OwnTrigger.clear();
}

void GameplayCubePicking::Update() {
    // A paused or inactive game leaves the cube in hand, as it is.
    if (!cubes::GameplayRunning() || !_isHoldingCube)
        return;
    Vector3 origin, direction;
    if (!cubes::FindGameplayView(*world, origin, direction))
        return;
    // Worked out anew each frame from the view's position and forward direction, so the cube
    // follows where the player looks.
    const Vector3 target = origin + direction * kHoldDistance;
    ForEachActive<TransformComponent, ResourseCubeComponent, RigidBodyComponent>(
        *world, [&](ecs::EntityId, TransformComponent& t, ResourseCubeComponent& c, RigidBodyComponent& body) {
            if (!c.IsPicked)
                return;
            ForEachActive<PlayerComponent, TransformComponent>(
                *world, [&](ecs::EntityId, PlayerComponent&, TransformComponent& player) {
                    // The cube is turned with the player, not with the camera. With no active
                    // player it is not moved at all.
                    cubes::PlaceAt(t, target, player.Rotation);
                    // Zeroed each frame so that speed gathered while carried does not throw the
                    // cube on release.
                    body.Velocity = Vector3(0.0f, 0.0f, 0.0f);
                });
        });
}

void ResCubeRequestReleaseSystem::OnResCubeRequestReleaseEvent() {
    std::cout << "ResCube release requested." << std::endl;
    // Only raises the flag on active players; no cube is let go here.
    ForEachActive<PlayerComponent>(*world,
                                   [](ecs::EntityId, PlayerComponent& player) { player._isResCubeReleaseRequested = true; });
}
